/*
 * Keeps the main toolbars alike and their layout stored. save() and saveDisplayMode() read one
 * toolbar, write the layout to the defaults and pass it to the others through apply(), which
 * stamps the time so that saveDisplayMode() can tell an echo of that change from the user's own.
 * Stored layouts leave out the framework's items; expected() puts the leading ones back for the
 * toolbar at hand. Single buttons are added by their place in order(), and a registry of toolbars
 * announces when it changes.
 */
#include "app/ToolbarButtons.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <limits>

namespace ToolbarButtons {

namespace {

struct CatalogueRow {
    const char *id;
    const char *title;
};

// The titles are only marked for translation here and are translated each time catalogue() runs.
// Each id must also stand in order(), or setShown() ignores a request to show it.
const CatalogueRow kCatalogue[] = {
    {"newFolder", QT_TRANSLATE_NOOP("Toolbar", "New Folder")},
    {"trash", QT_TRANSLATE_NOOP("Toolbar", "Move to Trash")},
    {"share", QT_TRANSLATE_NOOP("Toolbar", "Share")},
    {"airDrop", QT_TRANSLATE_NOOP("Toolbar", "AirDrop")},
    {"openIn", QT_TRANSLATE_NOOP("Toolbar", "Open In")},
    {"groupBy", QT_TRANSLATE_NOOP("Toolbar", "Group by")},
    {"sort", QT_TRANSLATE_NOOP("Toolbar", "Sort By")},
    {"view", QT_TRANSLATE_NOOP("Toolbar", "View")},
    {"preview", QT_TRANSLATE_NOOP("Toolbar", "Preview")},
    {"insights", QT_TRANSLATE_NOOP("Toolbar", "Insights")},
    {"layouts", QT_TRANSLATE_NOOP("Toolbar", "Dual Pane")},
    {"searchContents", QT_TRANSLATE_NOOP("Toolbar", "Contents")},
};

// Minus infinity makes the time since the last apply infinite, so a mode change before any apply
// is not taken for an echo.
double g_lastApplied = -std::numeric_limits<double>::infinity();

QList<ToolbarHost *> &registry()
{
    static QList<ToolbarHost *> list;
    return list;
}

void stampApplied()
{
    g_lastApplied = Clock::shared().monotonic();
}

// One entry that is not a string rejects the whole list, while an empty list is a valid result.
std::optional<QStringList> stringList(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    for (const QVariant &entry : value.toList()) {
        if (entry.typeId() != QMetaType::QString)
            return std::nullopt;
        list << entry.toString();
    }
    return list;
}

std::optional<qint64> integerMode(const QVariant &value)
{
    // A negative number is no display mode; it is ignored like any other non-mode.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        const qint64 mode = value.toLongLong();
        if (mode >= 0)
            return mode;
    }
    return std::nullopt;
}

QVariantMap encoded(const Layout &layout)
{
    QVariantMap map;
    map.insert(QString::fromLatin1(kItemsKey), QVariant(layout.items));
    // Without a mode the key is left out, and storedLayout() then reads back a layout without one.
    if (layout.displayMode)
        map.insert(QString::fromLatin1(kModeKey), QVariant(*layout.displayMode));
    return map;
}

// Where a button goes back: just after the last shown item that comes before it in order().
int insertionIndex(const QStringList &current, const QString &identifier)
{
    // With back, forward and view shown, trash (place 3) passes view (place 9), stops at forward
    // (place 1) and gets index 2. Items unknown to order() have position -1 and are passed over.
    const int place = order().indexOf(identifier);
    for (int i = current.size() - 1; i >= 0; --i) {
        const int position = order().indexOf(current.at(i));
        if (position >= 0 && position < place)
            return i + 1;
    }
    // Nothing shown comes before the button, so it goes to the front.
    return 0;
}

void applyToOthers(const Layout &layout, ToolbarHost &toolbar, const std::optional<QList<ToolbarHost *>> &others)
{
    // No list means the registered main toolbars; an empty list means no toolbar at all.
    const QList<ToolbarHost *> targets = others ? *others : mainToolbars();
    for (ToolbarHost *other : targets) {
        if (other && other != &toolbar && !other->isCustomizing())
            apply(layout, *other);
    }
}

} // namespace

QList<Choice> catalogue()
{
    QList<Choice> list;
    for (const CatalogueRow &row : kCatalogue)
        list << Choice{QString::fromLatin1(row.id), QCoreApplication::translate("Toolbar", row.title)};
    return list;
}

bool airDropAvailable()
{
    // There is no AirDrop sharing service on this platform.
    return false;
}

QList<Choice> choices()
{
    QList<Choice> list = catalogue();
    if (!airDropAvailable())
        list.removeIf([](const Choice &c) { return c.id == QLatin1String("airDrop"); });
    return list;
}

// Gives the places insertionIndex() compares and the ids setShown() accepts for adding. It holds
// more than the catalogue: back, forward, swapPanes and search have places here too.
const QStringList &order()
{
    static const QStringList list = {
        QStringLiteral("back"), QStringLiteral("forward"), QStringLiteral("newFolder"), QStringLiteral("trash"),
        QStringLiteral("share"), QStringLiteral("airDrop"), QStringLiteral("openIn"), QStringLiteral("groupBy"),
        QStringLiteral("sort"), QStringLiteral("view"), QStringLiteral("preview"), QStringLiteral("insights"),
        QStringLiteral("swapPanes"), QStringLiteral("layouts"), QStringLiteral("searchContents"), QStringLiteral("search"),
    };
    return list;
}

// fitted() adds these where a toolbar allows them and the list lacks them, in this order.
const QStringList &pageItems()
{
    static const QStringList list = {
        QStringLiteral("workspaceFolderSize"), QStringLiteral("workspaceTiles"), QStringLiteral("changedLately"),
        QStringLiteral("aboutMac"), QStringLiteral("bookmarkView"), QStringLiteral("bookmarkSort"),
    };
    return list;
}

bool isFrameworkItem(const QString &identifier)
{
    return identifier.startsWith(QLatin1String(kFrameworkPrefix));
}

bool isSpaceItem(const QString &identifier)
{
    return identifier == QLatin1String("NSToolbarSpaceItem") || identifier == QLatin1String("NSToolbarFlexibleSpaceItem");
}

bool isMainToolbar(const QString &identifier)
{
    // The dash is part of the test, so "main-2" matches and "mainly" does not.
    return identifier == QLatin1String("main") || identifier.startsWith(QLatin1String("main-"));
}

QStringList trimmed(const QStringList &identifiers)
{
    int start = 0;
    // Framework and space items are dropped together up to the first other item; after that only
    // the framework test applies. A framework item, a space, back, a framework item and view
    // become back and view.
    while (start < identifiers.size() && (isFrameworkItem(identifiers.at(start)) || isSpaceItem(identifiers.at(start))))
        ++start;
    QStringList result;
    for (int i = start; i < identifiers.size(); ++i)
        if (!isFrameworkItem(identifiers.at(i)))
            result << identifiers.at(i);
    return result;
}

QStringList fitted(const QStringList &identifiers, const QSet<QString> &allowed)
{
    // An empty set is read as "not known", not as "nothing allowed", so the list passes through
    // unchanged.
    if (allowed.isEmpty())
        return identifiers;
    QStringList kept;
    for (const QString &id : identifiers)
        if (allowed.contains(id))
            kept << id;
    QStringList missing;
    for (const QString &id : pageItems())
        if (allowed.contains(id) && !kept.contains(id))
            missing << id;
    // Missing page items go right after the last back or forward, or to the front when there is
    // neither. For back, forward, search with bookmarkView and bookmarkSort missing, `place` is 2
    // and the result is back, forward, bookmarkView, bookmarkSort, search.
    int place = 0;
    for (int i = kept.size() - 1; i >= 0; --i) {
        if (kept.at(i) == QLatin1String("back") || kept.at(i) == QLatin1String("forward")) {
            place = i + 1;
            break;
        }
    }
    for (int i = 0; i < missing.size(); ++i)
        kept.insert(place + i, missing.at(i));
    return kept;
}

// Carries over saved items that this toolbar cannot show, so saving from it does not lose them for
// toolbars that can. With back, view now, back, bookmarkSort, view saved and bookmarkSort not
// allowed here, the result is back, bookmarkSort, view.
QStringList merged(const QStringList &current, const std::optional<QStringList> &saved, const QSet<QString> &allowed)
{
    if (!saved || allowed.isEmpty())
        return current;
    QStringList result = current;
    for (int s = 0; s < saved->size(); ++s) {
        const QString &id = saved->at(s);
        // An id that is allowed but not shown was taken off this toolbar, so it is not brought
        // back.
        if (result.contains(id) || allowed.contains(id))
            continue;
        int place = 0;
        // Looks for the nearest earlier saved item that is in the result. Ids inserted in former
        // rounds count, so two carried items in a row keep their saved order.
        for (int p = s - 1; p >= 0; --p) {
            const int found = result.indexOf(saved->at(p));
            if (found >= 0) {
                place = found + 1;
                break;
            }
        }
        result.insert(place, id);
    }
    return result;
}

QStringList leadingIdentifiers(const ToolbarHost &toolbar)
{
    const QStringList defaults = toolbar.defaultIdentifiers();
    // Whatever stands before back in the defaults belongs to the leading part; defaults without
    // back give just their framework items.
    const int back = defaults.indexOf(QStringLiteral("back"));
    if (back >= 0)
        return defaults.mid(0, back);
    QStringList framework;
    for (const QString &id : defaults)
        if (isFrameworkItem(id))
            framework << id;
    return framework;
}

Layout currentLayout(const ToolbarHost &toolbar)
{
    return {trimmed(toolbar.identifiers()), toolbar.displayMode()};
}

QStringList expected(const QStringList &stored, const ToolbarHost &toolbar)
{
    // The stored list is trimmed again, so framework items in it do not appear a second time
    // behind the leading ones.
    return leadingIdentifiers(toolbar) + fitted(trimmed(stored), toolbar.allowedIdentifiers());
}

std::optional<Layout> storedLayout(const Defaults &defaults)
{
    // The legacy key is read only when the current one holds no dictionary; an empty dictionary
    // under the current key means no layout.
    std::optional<QVariantMap> map = defaults.dictionary(QString::fromLatin1(kStoreKey));
    if (!map)
        map = defaults.dictionary(QString::fromLatin1(kLegacyKey));
    if (!map || map->isEmpty())
        return std::nullopt;
    const auto items = stringList(map->value(QString::fromLatin1(kItemsKey)));
    // A layout without a usable item list is dropped whole, but a missing mode is accepted.
    if (!items)
        return std::nullopt;
    return Layout{*items, integerMode(map->value(QString::fromLatin1(kModeKey)))};
}

void apply(const Layout &layout, ToolbarHost &toolbar)
{
    const QStringList wanted = expected(layout.items, toolbar);
    // A layout without a mode takes the toolbar's own, so the mode comparison below finds nothing
    // to change.
    const int mode = layout.displayMode ? int(*layout.displayMode) : toolbar.displayMode();
    if (wanted != toolbar.identifiers()) {
        // Stamped before the setter, as the toolbar may report the change while the call still
        // runs. An apply that changes nothing leaves no stamp, so it does not mute a mode change
        // by the user.
        stampApplied();
        toolbar.setIdentifiers(wanted);
    }
    if (toolbar.displayMode() != mode) {
        stampApplied();
        toolbar.setDisplayMode(mode);
    }
}

void save(ToolbarHost &toolbar, Defaults &defaults, const std::optional<QList<ToolbarHost *>> &others)
{
    // A half-finished arrangement is neither stored nor passed on.
    if (toolbar.isCustomizing())
        return;
    Layout layout = currentLayout(toolbar);
    const auto stored = storedLayout(defaults);
    layout.items = merged(trimmed(toolbar.identifiers()), stored ? std::optional(stored->items) : std::nullopt,
                          toolbar.allowedIdentifiers());
    defaults.setDictionary(QString::fromLatin1(kStoreKey), encoded(layout));
    applyToOthers(layout, toolbar, others);
}

void saveDisplayMode(ToolbarHost &toolbar, Defaults &defaults, const std::optional<QList<ToolbarHost *>> &others)
{
    if (toolbar.isCustomizing())
        return;
    // A mode change this soon after an apply counts as its echo; saving it would pass the layout
    // around the toolbars again.
    if (Clock::shared().monotonic() - g_lastApplied < kEchoWindow)
        return;
    // Starts from the stored layout, so only the mode changes and the stored items stay as they
    // were.
    Layout layout = storedLayout(defaults).value_or(currentLayout(toolbar));
    if (layout.displayMode && *layout.displayMode == toolbar.displayMode())
        return;
    layout.displayMode = toolbar.displayMode();
    defaults.setDictionary(QString::fromLatin1(kStoreKey), encoded(layout));
    applyToOthers(layout, toolbar, others);
}

bool showsAny(const ToolbarHost &toolbar)
{
    const QStringList current = toolbar.identifiers();
    // Only catalogue buttons count: a toolbar with nothing but back, forward and search shows
    // none.
    for (const CatalogueRow &row : kCatalogue)
        if (current.contains(QString::fromLatin1(row.id)))
            return true;
    return false;
}

void setShown(const QString &identifier, bool shown, ToolbarHost &toolbar)
{
    QStringList current = toolbar.identifiers();
    // Hiding works for any id, while showing needs one that order() knows and that is not shown
    // yet.
    if (!shown) {
        if (current.removeOne(identifier))
            toolbar.setIdentifiers(current);
        return;
    }
    if (current.contains(identifier) || !order().contains(identifier))
        return;
    current.insert(insertionIndex(current, identifier), identifier);
    toolbar.setIdentifiers(current);
}

void showAll(ToolbarHost &toolbar)
{
    // Goes through choices(), so a button that is not available is not added. Each call reads the
    // toolbar afresh, so a button finds its place among those just added.
    for (const Choice &choice : choices())
        setShown(choice.id, true, toolbar);
}

void ensureSearchItem(ToolbarHost &toolbar)
{
    QStringList current = toolbar.identifiers();
    if (!current.contains(QStringLiteral("search"))) {
        // The framework's search item is replaced where it stands, which keeps its position;
        // without one, search goes to the end.
        const int framework = current.indexOf(QString::fromLatin1(kFrameworkSearchItem));
        if (framework >= 0)
            current[framework] = QStringLiteral("search");
        else
            current << QStringLiteral("search");
        toolbar.setIdentifiers(current);
    }
    // Runs even when search was already there and the list did not change.
    toolbar.tidySearchItem();
}

void customize(ToolbarHost &toolbar)
{
    if (!whyNotCustomizable(toolbar))
        toolbar.runCustomization();
}

std::optional<QString> whyNotCustomizable(const ToolbarHost &toolbar)
{
    if (toolbar.isShown())
        return std::nullopt;
    return hiddenToolbarReason();
}

QString hiddenToolbarReason()
{
    return QCoreApplication::translate("ToolbarButtons", "This theme shows its own buttons in place of the toolbar; "
                                                         "another theme in Settings › Appearance brings the toolbar back");
}

QList<ToolbarHost *> mainToolbars()
{
    // Front toolbars come first, and within each part the order of registration holds.
    QList<ToolbarHost *> front, rest;
    for (ToolbarHost *toolbar : registry()) {
        if (!isMainToolbar(toolbar->identifier()))
            continue;
        (toolbar->isFront() ? front : rest) << toolbar;
    }
    return front + rest;
}

void registerToolbar(ToolbarHost *toolbar)
{
    // The registry keeps plain pointers that mainToolbars() follows, so a toolbar must be
    // unregistered before it is destroyed. Registering one twice adds it once but announces both
    // times.
    if (!registry().contains(toolbar))
        registry() << toolbar;
    ToolbarChanges::shared().announce();
}

void unregisterToolbar(ToolbarHost *toolbar)
{
    // Unregistering a toolbar that is not in the list announces nothing.
    if (registry().removeAll(toolbar) > 0)
        ToolbarChanges::shared().announce();
}

double lastApplied()
{
    return g_lastApplied;
}

void resetForTesting()
{
    // Back to the starting value, so an apply in one test cannot make the next one's mode change
    // look like an echo.
    g_lastApplied = -std::numeric_limits<double>::infinity();
}

}

ToolbarChanges &ToolbarChanges::shared()
{
    // Never destroyed: windows closing at exit still announce.
    static auto *changes = new ToolbarChanges;
    return *changes;
}
