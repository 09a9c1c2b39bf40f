/*
 * Builds the settings page with a switch for each kind of searchable item and a list of the
 * actions offered to other programs. A click goes to the index and not straight into the page's
 * state: the index changes its kinds, its signal reaches syncSwitches(), and the switches are set
 * from what the index then holds. The action rows only inform and carry no handlers.
 * registerPage() makes both the page and its entries in the settings search known.
 */
#include "integration/views/DesktopSearchSettings.h"

#include "integration/DesktopSearchIndex.h"
#include "platform/AppBus.h"
#include "platform/Symbols.h"
#include "settings/SettingsSearch.h"
#include "settings/views/ViewColours.h"
#include "settings/window/SettingsWindow.h"
#include "settings/views/ReaderHidden.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Gives the free functions and tables here the same translation context as the class. It must
// match the context named in the QT_TRANSLATE_NOOP marks below, or those texts stay untranslated.
QString searchPageTr(const char *text)
{
    return QCoreApplication::translate("DesktopSearchSettings", text);
}

struct SearchKindRow {
    DesktopSearchItem::Kind kind;
    const char *title;
    const char *detail;
};

// The table holds the source texts, since it is a compile-time constant and no translator is
// loaded then; the constructor translates them for each page. The order here is the order of the
// switches.
constexpr SearchKindRow kSearchKindRows[] = {
    {DesktopSearchItem::Kind::workspace, QT_TRANSLATE_NOOP("DesktopSearchSettings", "Workspaces"),
     QT_TRANSLATE_NOOP("DesktopSearchSettings", "Open in Quendo")},
    {DesktopSearchItem::Kind::collection, QT_TRANSLATE_NOOP("DesktopSearchSettings", "Collections"),
     QT_TRANSLATE_NOOP("DesktopSearchSettings", "Open on Quendo’s Bookmarks")},
    {DesktopSearchItem::Kind::link, QT_TRANSLATE_NOOP("DesktopSearchSettings", "Saved links"),
     QT_TRANSLATE_NOOP("DesktopSearchSettings", "Open in your browser")},
};

}

// The page and its settings search entry both take the heading from here, so the two stay the same
// text.
QString DesktopSearchSettings::itemsHeading()
{
    return searchPageTr("In Desktop Search");
}

QString DesktopSearchSettings::actionsHeading()
{
    return searchPageTr("Actions");
}

// Built anew on each call, so the texts follow the translator installed at that time. The third
// value is a symbol name, which the constructor passes to Symbols::icon().
QList<DesktopSearchSettings::Action> DesktopSearchSettings::actions()
{
    return {
        {searchPageTr("Open Workspace"), searchPageTr("In Quendo’s window"), QStringLiteral("folder")},
        {searchPageTr("Open Collection"), searchPageTr("On Quendo’s Bookmarks"), QStringLiteral("rectangle.stack")},
        {searchPageTr("Open Link"), searchPageTr("A saved link, in your browser"), QStringLiteral("link")},
        {searchPageTr("Add Link"), searchPageTr("Saves a link, in a collection if you pick one, without opening Quendo"),
         QStringLiteral("plus")},
        {searchPageTr("New Workspace"), searchPageTr("Quendo opens with a new workspace to name"),
         QStringLiteral("folder.badge.plus")},
        {searchPageTr("Open Folder in Quendo"), searchPageTr("From a script or another program, with a folder"),
         QStringLiteral("folder.badge.gearshape")},
        {searchPageTr("Show the Drop Shelf"), searchPageTr("Only while the Drop Shelf is switched on in Settings"),
         QStringLiteral("tray")},
        {searchPageTr("Open Smart Clean"),
         searchPageTr("How full the computer is, and what could go: nothing goes until you choose"),
         QStringLiteral("sparkles")},
    };
}

DesktopSearchSettings::DesktopSearchSettings(DesktopSearchIndex &index, QWidget *parent)
    : SettingsForm(SettingsPages::title(SettingsPage::desktopSearch),
                   searchPageTr("Your workspaces and links in the desktop's search."), parent),
      m_index(index)
{
    setObjectName(QStringLiteral("desktopSearchSettings"));
    auto *items = new SettingsGroup(itemsHeading(), this);
    for (const SearchKindRow &row : kSearchKindRows) {
        const DesktopSearchItem::Kind kind = row.kind;
        // The switch starts from the index's present kinds; later changes arrive through
        // syncSwitches(). The page is the timer's context, so a change still waiting cannot run on
        // a destroyed page.
        auto *toggle = new SettingsSwitch(searchPageTr(row.title), searchPageTr(row.detail), index.kinds().contains(kind),
                                          [this, kind](bool on) {
                                              // Carried out after the click; the switch then follows the index.
                                              QTimer::singleShot(0, this, [this, kind, on] { m_index.setKind(kind, on); });
                                          });
        toggle->setObjectName(QStringLiteral("searchKind:") + DesktopSearchItem::rawValue(kind));
        // Keyed by the kind's number, which syncSwitches() casts back to ask the index about it.
        m_switches.insert(int(kind), toggle);
        items->addRow(toggle);
    }
    items->setFooter(new SettingsFooter(searchPageTr(
        "Type a name in your desktop's search (GNOME Shell or KRunner) while Quendo runs. Their names, descriptions "
        "and links go only to your desktop's search on this computer; nothing is sent. Turning one off takes them out.")));
    addGroup(items);
    // This also fires for changes made on this page, where the switch already shows the new state
    // and setting it again does nothing.
    connect(&index, &DesktopSearchIndex::kindsChanged, this, &DesktopSearchSettings::syncSwitches);

    auto *actionsGroup = new SettingsGroup(actionsHeading(), this);
    for (const Action &action : actions()) {
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("searchAction"));
        auto *line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        auto *symbol = new QLabel(content);
        ReaderHidden::mark(symbol);
        // A fixed width keeps the titles of all rows in line: 20 pixels for the symbol and 10 of
        // spacing start each text 30 pixels in.
        symbol->setFixedWidth(20);
        symbol->setPixmap(Symbols::icon(action.symbol, palette().color(QPalette::Highlight)).pixmap(16, 16));
        line->addWidget(symbol);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new QLabel(action.title, content);
        auto *detail = new QLabel(action.detail, content);
        detail->setWordWrap(true);
        // A changed copy of the label's own palette, so that only the text colour differs from the
        // other labels.
        QPalette colours = detail->palette();
        colours.setColor(QPalette::WindowText, ViewColours::secondary(detail));
        detail->setPalette(colours);
        QFont small = detail->font();
        // Scaled from the label's font and not set outright, so it follows the user's font size:
        // 13 points become 11.5, and 10 become about 8.8.
        small.setPointSizeF(small.pointSizeF() * 11.5 / 13.0);
        detail->setFont(small);
        texts->addWidget(title);
        texts->addWidget(detail);
        // The stretch gives the texts all the remaining width, and a long detail wraps within it.
        line->addLayout(texts, 1);
        // One element for a screen reader: the action and what it does.
        content->setAccessibleName(action.title);
        content->setAccessibleDescription(action.detail);
        actionsGroup->addRow(settingsRowFrame(content));
    }
    actionsGroup->setFooter(new SettingsFooter(
        searchPageTr("Scripts and other programs ask for these over the session bus (%1), and the desktop's search "
                     "opens what you pick. None moves or deletes a file.")
            .arg(AppBus::kService)));
    addGroup(actionsGroup);
}

void DesktopSearchSettings::syncSwitches()
{
    for (auto it = m_switches.constBegin(); it != m_switches.constEnd(); ++it) {
        // Blocked while the state is set, so that following the index is not taken for a click and
        // sent back to setKind(). The blocker ends with each pass of the loop, and the switch then
        // answers clicks again.
        const QSignalBlocker quiet(it.value()->toggle());
        it.value()->toggle()->setChecked(m_index.kinds().contains(DesktopSearchItem::Kind(it.key())));
    }
}

void DesktopSearchSettings::registerPage()
{
    // Only the recipe is registered here; a page, and with it the connection to the shared index,
    // comes into being when the function is called.
    SettingsWindow::registerPage(SettingsPage::desktopSearch,
                                 [](QWidget *parent) { return new DesktopSearchSettings(DesktopSearchIndex::shared(), parent); });
    // The entries are made inside the function, so their headings are translated when it runs and
    // not at registration. The last text of each holds further words for the search, such as
    // "dbus", which the heading itself lacks.
    SettingsSearch::registerEntries(SettingsPage::desktopSearch, [] {
        using E = SettingsSearch::Entry;
        return QList<E>{
            {itemsHeading(), SettingsPage::desktopSearch, itemsHeading(), QStringLiteral("search workspaces collections links")},
            {actionsHeading(), SettingsPage::desktopSearch, actionsHeading(), QStringLiteral("bus scripts dbus")},
        };
    });
}
