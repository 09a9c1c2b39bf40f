#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class Defaults;

// What the toolbar keeper and the arrangement rules need of one window's toolbar. The
// main window's toolbar implements it; tests use a plain fake. Main thread only.
class ToolbarHost {
public:
    virtual ~ToolbarHost() = default;
    // "main-" followed by the window's token for every browser window.
    virtual QString identifier() const = 0;
    // The identifiers of the items shown, in order.
    virtual QStringList identifiers() const = 0;
    // Replaces the shown items in one step.
    virtual void setIdentifiers(const QStringList &identifiers) = 0;
    // The items the window offers at the moment (they change with the page shown).
    virtual QSet<QString> allowedIdentifiers() const = 0;
    // The window's default arrangement.
    virtual QStringList defaultIdentifiers() const = 0;
    // 0 default, 1 icon and label, 2 icon only, 3 label only.
    virtual int displayMode() const = 0;
    virtual void setDisplayMode(int mode) = 0;
    // The customization dialog of this toolbar is open.
    virtual bool isCustomizing() const = 0;
    // Opens the customization dialog (bringing the window to the front first).
    virtual void runCustomization() = 0;
    // Labels the search item and gives it and "searchContents" high priority.
    virtual void tidySearchItem() {}
    // The window is the one in front (for the order of mainToolbars()).
    virtual bool isFront() const { return false; }
    // The window shows this toolbar (a theme with buttons of its own hides it).
    virtual bool isShown() const { return true; }
};

// Says that a main toolbar's buttons changed, in any window and by any road (the
// customization dialog, the settings, a window opening or closing). Main thread.
class ToolbarChanges : public QObject {
    Q_OBJECT
public:
    static ToolbarChanges &shared();
    void announce() { Q_EMIT changed(); }
Q_SIGNALS:
    void changed();
};

// The buttons of the main toolbar and the one arrangement all browser windows share: the
// item order and display mode stored under "ToolbarSet", applied to every window's toolbar
// and written back when the user changes one, with the echo of our own applying ignored.
namespace ToolbarButtons {

struct Choice {
    QString id;
    QString title; // localized name shown in settings
    bool operator==(const Choice &) const = default;
};

// The twelve buttons the settings offer as switches, in order.
QList<Choice> catalogue();
// The catalogue without "airDrop" when the system cannot send with AirDrop (never here).
QList<Choice> choices();
bool airDropAvailable();
// The place order used when a button is put back.
const QStringList &order();
// The items of one page of the window, put back whenever a toolbar offers them.
const QStringList &pageItems();

// Keys of the stored layout.
inline constexpr const char *kStoreKey = "ToolbarSet";
inline constexpr const char *kLegacyKey = "NSToolbar Configuration main";
inline constexpr const char *kItemsKey = "TB Item Identifiers";
inline constexpr const char *kModeKey = "TB Display Mode";
// Seconds after our own applying during which toolbar changes are taken as its echo.
inline constexpr double kEchoWindow = 1.0;

// Items the toolkit adds by itself carry this prefix (ours adds none); spaces are items too.
inline constexpr const char *kFrameworkPrefix = "qt.toolbar.";
inline constexpr const char *kFrameworkSearchItem = "qt.toolbar.search";
bool isFrameworkItem(const QString &identifier);
bool isSpaceItem(const QString &identifier);
bool isMainToolbar(const QString &identifier);

struct Layout {
    QStringList items;
    std::optional<qint64> displayMode;
    bool operator==(const Layout &) const = default;
};

QStringList trimmed(const QStringList &identifiers);
QStringList fitted(const QStringList &identifiers, const QSet<QString> &allowed);
QStringList merged(const QStringList &current, const std::optional<QStringList> &saved,
                   const QSet<QString> &allowed);
QStringList leadingIdentifiers(const ToolbarHost &toolbar);
Layout currentLayout(const ToolbarHost &toolbar);
// The stored arrangement in the form apply() would give it to this toolbar.
QStringList expected(const QStringList &stored, const ToolbarHost &toolbar);

std::optional<Layout> storedLayout(const Defaults &defaults);
void apply(const Layout &layout, ToolbarHost &toolbar);
void save(ToolbarHost &toolbar, Defaults &defaults, const std::optional<QList<ToolbarHost *>> &others = std::nullopt);
void saveDisplayMode(ToolbarHost &toolbar, Defaults &defaults,
                     const std::optional<QList<ToolbarHost *>> &others = std::nullopt);

bool showsAny(const ToolbarHost &toolbar);
void setShown(const QString &identifier, bool shown, ToolbarHost &toolbar);
void showAll(ToolbarHost &toolbar);
void ensureSearchItem(ToolbarHost &toolbar);
void customize(ToolbarHost &toolbar);
// Why a toolbar the window does not show cannot be customized (none: it can).
std::optional<QString> whyNotCustomizable(const ToolbarHost &toolbar);
QString hiddenToolbarReason();

// The main toolbars of the open windows, the front one first.
QList<ToolbarHost *> mainToolbars();
void registerToolbar(ToolbarHost *toolbar);
void unregisterToolbar(ToolbarHost *toolbar);

// Monotonic seconds (on the shared clock) of the last change apply() made; -infinity at start.
double lastApplied();
void resetForTesting();

}
