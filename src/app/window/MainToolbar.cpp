/*
 * Builds the window's toolbar from a list of item identifiers and keeps its controls in step with
 * the window and its active pane. Registries shared by all toolbars hold factories for items that
 * other code brings; makeItem turns an identifier into an action once, and item() caches it.
 * rebuild() lays out the identifiers in m_shown, then sets the states and links the Tab chain.
 * refresh() is the way in after a change: it compares what the window now offers with what it
 * offered before, replaces the arrangement if needed, lets the keeper check it and ends in
 * updateStates(). Clicks go to the command pane or the window, and updateStates() reads the result
 * back.
 */
#include "app/window/MainToolbar.h"

#include "app/ContentState.h"
#include "app/FileCommands.h"
#include "app/ToolbarKeeper.h"
#include "app/window/SortToolbarMenu.h"
#include "settings/views/ToolbarFocusRing.h"
#include "app/window/ToolbarCustomizeDialog.h"
#include "app/window/ToolbarSearchItem.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/InstalledFeatures.h"
#include "browser/panes/views/LayoutPicker.h"
#include "browser/search/PaneFind.h"
#include "platform/Defaults.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/ShortcutAction.h"
#include "settings/views/SegmentButton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QWidgetAction>

namespace {

const QString kFlexibleSpace = QStringLiteral("NSToolbarFlexibleSpaceItem");
const QString kSpace = QStringLiteral("NSToolbarSpaceItem");

// The folder items this program offers now; the others of the catalogue (share, AirDrop,
// Open In) come with their features.
const QStringList kFolderItems = {QStringLiteral("newFolder"), QStringLiteral("trash"),   QStringLiteral("groupBy"),
                                  QStringLiteral("sort"),      QStringLiteral("view"),    QStringLiteral("preview"),
                                  QStringLiteral("insights"),  QStringLiteral("swapPanes"), QStringLiteral("layouts"),
                                  QStringLiteral("searchContents")};

// A static inside a function is built on the first call, so an item can be registered before this
// file's own statics are ready. The same holds for the two registries below.
QHash<QString, MainToolbar::ItemFactory> &registeredItems()
{
    static QHash<QString, MainToolbar::ItemFactory> items;
    return items;
}

// Items a page brings while it shows, by the page's kind.
QHash<QString, std::pair<int, MainToolbar::ItemFactory>> &pageBroughtItems()
{
    static QHash<QString, std::pair<int, MainToolbar::ItemFactory>> items;
    return items;
}

struct WorkspaceItems {
    std::function<bool(const QUuid &)> exists;
    QList<MainToolbar::WorkspaceItem> items;
};

WorkspaceItems &workspaceItems()
{
    static WorkspaceItems items;
    return items;
}

// The pointer leads into the shared list, so it is good only until registerWorkspaceItems replaces
// that list. An unknown identifier gives null.
const MainToolbar::WorkspaceItem *workspaceItem(const QString &identifier)
{
    for (const MainToolbar::WorkspaceItem &item : std::as_const(workspaceItems().items))
        if (item.identifier == identifier)
            return &item;
    return nullptr;
}

// Without a page the list is empty. Otherwise it holds the identifiers registered for that kind of
// page, sorted because a QHash gives its keys in no fixed order and the toolbar would differ from
// run to run.
QStringList pageItemsFor(const std::optional<PanesPage> &page)
{
    QStringList ids;
    if (!page)
        return ids;
    for (auto it = pageBroughtItems().cbegin(); it != pageBroughtItems().cend(); ++it)
        if (it.value().first == int(page->kind))
            ids << it.key();
    // In the catalogue's order of page items ("bookmarkView" before "bookmarkSort").
    const QStringList &order = ToolbarButtons::pageItems();
    std::sort(ids.begin(), ids.end(), [&order](const QString &a, const QString &b) {
        // An identifier missing from the catalogue's order counts as the position after the last
        // one. With an order of two entries, known items get 0 and 1 and an unknown one gets 2, so
        // it goes to the end; several unknown ones are then sorted by name.
        const auto at = [&order](const QString &id) { const qsizetype i = order.indexOf(id); return i < 0 ? order.size() : i; };
        return at(a) != at(b) ? at(a) < at(b) : a < b;
    });
    return ids;
}

// A segmented control: its buttons side by side in one rounded frame.
class SegmentBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor line = palette().color(QPalette::Mid);
        line.setAlphaF(0.6);
        painter.setPen(line);
        // Half a pixel inwards puts the one-pixel line on pixel centres, which keeps it sharp and
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
};

// The keys of a segmented control, which is one stop of the Tab chain (its chosen
// segment): the arrows, Home and End choose a neighbouring segment and keep the keyboard
// on it, as in a group of option buttons.
class SegmentKeys : public QObject {
public:
    // The parent given by segmented() is the box that also owns the buttons, so the filter and the
    // buttons go together.
    SegmentKeys(QList<QToolButton *> buttons, QObject *parent) : QObject(parent), m_buttons(std::move(buttons))
    {
        for (QToolButton *button : std::as_const(m_buttons))
            button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const qsizetype at = m_buttons.indexOf(static_cast<QToolButton *>(watched));
        // Arrow keys can arrive with the keypad modifier, so that one is ignored; with any other
        // modifier the key is left to the button and to shortcuts.
        if (at < 0 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // Left and Right follow the direction the segments are laid out in, so Left means the next
        // index in a right-to-left layout. Up, Down, Home and End go by index in both directions.
        const bool rightToLeft = m_buttons.at(at)->layoutDirection() == Qt::RightToLeft;
        qsizetype to = at;
        switch (key->key()) {
        case Qt::Key_Left: to = rightToLeft ? at + 1 : at - 1; break;
        case Qt::Key_Right: to = rightToLeft ? at - 1 : at + 1; break;
        case Qt::Key_Up: to = at - 1; break;
        case Qt::Key_Down: to = at + 1; break;
        case Qt::Key_Home: to = 0; break;
        case Qt::Key_End: to = m_buttons.size() - 1; break;
        default: return false;
        }
        // The ends don't wrap round. In a control of three, Right on index 2 gives 3, which is
        // clamped back to 2: nothing is clicked, but the key still counts as handled.
        to = std::clamp<qsizetype>(to, 0, m_buttons.size() - 1);
        QToolButton *next = m_buttons.at(to);
        if (to != at && next->isEnabled()) {
            // Focus moves before the click, so the next updateSegmentStops finds the old segment
            // without the keyboard and can take it out of the Tab chain.
            next->setFocusPolicy(Qt::TabFocus);
            next->setFocus(Qt::TabFocusReason);
            next->click();
        }
        return true;
    }

private:
    QList<QToolButton *> m_buttons;
};

// Escape in the search field clears its text; a second one leaves the field for the pane,
// which closes it back into the button.
class SearchEscape : public QObject {
public:
    // The field is the parent, so the filter lives as long as the field it watches. The `leave`
    // function is called only when Escape finds the field already empty.
    SearchEscape(QLineEdit *field, std::function<void()> leave) : QObject(field), m_field(field), m_leave(std::move(leave))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape
            || static_cast<QKeyEvent *>(event)->modifiers() != Qt::NoModifier)
            return false;
        if (!m_field->text().isEmpty())
            m_field->clear();
        else
            m_leave();
        return true;
    }

private:
    QLineEdit *m_field;
    std::function<void()> m_leave;
};

// Mode 1 is text under the icon and mode 3 is text alone; any other number, 0 and 2 included,
// gives icons alone.
Qt::ToolButtonStyle styleOf(int mode)
{
    switch (mode) {
    case 1: return Qt::ToolButtonTextUnderIcon;
    case 3: return Qt::ToolButtonTextOnly;
    default: return Qt::ToolButtonIconOnly;
    }
}

}

// The order matters: the keeper must exist before refresh() uses it, and m_shown must be filled
// before rebuild() reads it. The toolbar starts with the default set, and the refresh() at the end
// brings in a stored arrangement.
MainToolbar::MainToolbar(ContentState &window, Defaults &defaults, QWidget *parent)
    : QToolBar(parent), m_window(window), m_defaults(defaults)
{
    setObjectName(QStringLiteral("mainToolbar"));
    setWindowTitle(tr("Toolbar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(18, 18));
    // Room between the items, so the groups read apart.
    setStyleSheet(QStringLiteral("QToolBar#mainToolbar { spacing: 8px; padding: 2px 6px; }"));
    // With this policy a right click arrives as a signal, which opens the customization dialog
    // instead of a context menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The button is Qt's own and is found by its internal object name, so the toolbar has to do
    // without it if the name isn't there.
    if (auto *more = findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("More toolbar items"));
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &) { runCustomization(); });
    new ToolbarFocusRing(this);
    m_keeper = new ToolbarKeeper(*this, m_defaults, this);
    m_keeper->setOn(true);
    m_shown = defaultIdentifiers();
    rebuild();
    ToolbarButtons::registerToolbar(this);
    // Help texts name the shortcuts in force.
    connect(&ShortcutChanges::shared(), &ShortcutChanges::changed, this, &MainToolbar::refresh);
    // The workspace page's size picker comes and goes with documents as tiles.
    connect(&m_window.settings(), &AppSettings::workspaceDocumentsAsTilesChanged, this, &MainToolbar::refresh);
    // m_offered is still empty here and the allowed set holds at least Back, so this first refresh
    // always goes through the arrangement.
    refresh();
}

MainToolbar::~MainToolbar()
{
    // Pairs with registerToolbar in the constructor, so the list of toolbars keeps no pointer to a
    // destroyed one.
    ToolbarButtons::unregisterToolbar(this);
}

QString MainToolbar::identifier() const
{
    // The window's token makes the name differ from window to window: "main-" followed by the UUID
    // in capitals, without braces.
    return QStringLiteral("main-") + m_window.windowToken().toString(QUuid::WithoutBraces).toUpper();
}

bool MainToolbar::isFront() const
{
    // window() is the top-level widget this toolbar sits in, not m_window.
    return window() && window()->isActiveWindow();
}

// The arrangement for what the window shows now, used while none is stored. Folder items and
// workspace items exclude each other, since the first need no workspace page and the second need
// one.
QStringList MainToolbar::defaultIdentifiers() const
{
    QStringList list{QStringLiteral("back"), QStringLiteral("forward")};
    if (showsFolderItems())
        list << QStringLiteral("groupBy") << QStringLiteral("sort") << QStringLiteral("view") << QStringLiteral("preview")
             << QStringLiteral("insights") << QStringLiteral("layouts") << QStringLiteral("swapPanes");
    if (showsWorkspace())
        for (const WorkspaceItem &item : std::as_const(workspaceItems().items))
            if (!item.shown || item.shown(m_window))
                list << item.identifier;
    // This space takes up the spare width, so what follows it sits at the far end of the toolbar.
    list << kFlexibleSpace;
    if (!m_window.showsSmartClean())
        list << pageItemsFor(m_window.panes().page());
    if (showsFolderItems())
        list << QStringLiteral("searchContents");
    list << QStringLiteral("search");
    return list;
}

// What the toolbar may hold now. It must cover everything defaultIdentifiers() can return, under
// the same conditions, because refresh() fits stored arrangements to this set. It is wider than
// the default: New Folder, Trash, the fixed space and the items from registerItem are allowed but
// don't show by themselves.
QSet<QString> MainToolbar::allowedIdentifiers() const
{
    QSet<QString> allowed{QStringLiteral("back"), QStringLiteral("forward"), QStringLiteral("search"), kSpace,
                          kFlexibleSpace};
    const auto page = m_window.panes().page();
    if (showsFolderItems()) {
        for (const QString &id : kFolderItems)
            allowed << id;
        for (auto it = registeredItems().cbegin(); it != registeredItems().cend(); ++it)
            allowed << it.key();
    }
    if (showsWorkspace())
        for (const WorkspaceItem &item : std::as_const(workspaceItems().items))
            if (!item.shown || item.shown(m_window))
                allowed << item.identifier;
    if (!m_window.showsSmartClean())
        for (const QString &id : pageItemsFor(page))
            allowed << id;
    return allowed;
}

QString MainToolbar::itemTitle(const QString &id) const
{
    if (id == QLatin1String("back"))
        return tr("Back");
    if (id == QLatin1String("forward"))
        return tr("Forward");
    if (id == QLatin1String("search"))
        return tr("Search");
    if (id == QLatin1String("swapPanes"))
        return tr("Swap Panes");
    if (id == kFlexibleSpace)
        return tr("Flexible Space");
    if (id == kSpace)
        return tr("Space");
    // The names above win over the catalogue's titles. An identifier found in neither place is
    // returned as it is, so the result is empty only for an empty identifier or title.
    for (const ToolbarButtons::Choice &choice : ToolbarButtons::catalogue())
        if (choice.id == id)
            return choice.title;
    return id;
}

QAction *MainToolbar::item(const QString &identifier)
{
    // An identifier that no branch of makeItem knows is stored as null, and null counts as missing
    // here. It is therefore tried again on each call, and an item registered later is found.
    if (!m_items.value(identifier))
        m_items.insert(identifier, makeItem(identifier));
    return m_items.value(identifier);
}

// Builds one button per segment, from pairs of a label and a symbol name. A segment without a
// symbol shows its label; one with a symbol shows the icon, and the label still names it for a
// screen reader. The buttons are stored in m_segments, where updateStates() and the keyboard code
// find them.
QWidget *MainToolbar::segmented(const QString &identifier, const QList<std::pair<QString, QString>> &segments)
{
    auto *box = new SegmentBox(this);
    box->setObjectName(identifier);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    QList<QToolButton *> buttons;
    for (int i = 0; i < segments.size(); ++i) {
        auto *button = new SegmentButton(box);
        button->setObjectName(identifier + QLatin1Char('.') + QString::number(i));
        button->setCheckable(true);
        button->setAutoRaise(true);
        if (segments.at(i).second.isEmpty()) {
            button->setText(segments.at(i).first);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        } else {
            button->setIcon(Symbols::icon(segments.at(i).second));
            button->setText(segments.at(i).first);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        button->setAccessibleName(segments.at(i).first);
        // The group id is the segment's index, which is what idClicked hands to the function
        // below.
        group->addButton(button, i);
        layout->addWidget(button);
        buttons << button;
    }
    m_segments.insert(identifier, buttons);
    new SegmentKeys(buttons, box);
    // idClicked comes from clicks only. updateStates() uses setChecked, which doesn't send it, so
    // showing the pane's mode doesn't set the mode again.
    connect(group, &QButtonGroup::idClicked, this, [this, identifier](int index) {
        DirectoryModel *pane = m_window.commandPane();
        if (!pane) {
            // The click has already checked the new segment; this moves the check mark back to the
            // mode the active pane really has.
            updateStates(); // a page covers the folder: its view stays as it is
            return;
        }
        // Every control other than "view" is treated as grouping, so a third segmented control
        // needs a branch of its own. The indexes follow the order of the segments in makeItem: in
        // "view", index 1 is icons; in "groupBy", index 1 is kind.
        if (identifier == QLatin1String("view"))
            pane->setViewMode(index == 0 ? ViewMode::list : index == 1 ? ViewMode::icons : ViewMode::columns);
        else
            pane->setGroupMode(index == 0 ? GroupMode::off : index == 1 ? GroupMode::kind : GroupMode::dateAdded);
    });
    return box;
}

// Builds the action for one identifier, or returns null if nothing knows it. Callers go through
// item(), which keeps the result; calling this directly would make a second set of controls and
// overwrite m_sort, m_search or the entry in m_segments.
QAction *MainToolbar::makeItem(const QString &id)
{
    QAction *action = nullptr;
    auto plain = [this, &id](const QString &symbol, const QString &label) {
        auto *a = new QAction(Symbols::icon(symbol), label, this);
        a->setObjectName(id);
        return a;
    };
    // The registries are asked first, in this order, so a registered factory takes the place of a
    // built-in item of the same name.
    if (const ItemFactory make = registeredItems().value(id)) {
        action = make(m_window, this);
    } else if (const ItemFactory page = pageBroughtItems().value(id).second) {
        action = page(m_window, this);
    } else if (const WorkspaceItem *workspace = workspaceItem(id)) {
        action = workspace->make(m_window, this);
    } else if (id == QLatin1String("back")) {
        action = plain(QStringLiteral("chevron.left"), tr("Back"));
        connect(action, &QAction::triggered, this, &MainToolbar::goBack);
    } else if (id == QLatin1String("forward")) {
        action = plain(QStringLiteral("chevron.right"), tr("Forward"));
        connect(action, &QAction::triggered, this, [this] { m_window.goForward(); });
    } else if (id == QLatin1String("newFolder")) {
        //: File menu: make a new folder
        action = plain(QStringLiteral("folder.badge.plus"), tr("New Folder"));
        connect(action, &QAction::triggered, this, [this] {
            // The handler and the pane are looked up at the click, not when the button is made, so
            // the command acts on the pane that is current then.
            if (const CommandHandlers::Handler *h = CommandHandlers::find(QStringLiteral("newFolder")))
                if (DirectoryModel *pane = m_window.commandPane(); h->perform && pane)
                    h->perform(*pane);
        });
    } else if (id == QLatin1String("trash")) {
        //: File menu: move the selection to the Trash
        action = plain(QStringLiteral("trash"), tr("Move to Trash"));
        connect(action, &QAction::triggered, this, [this] {
            DirectoryModel *pane = m_window.commandPane();
            // With no folder to act on or nothing selected, the click does nothing.
            if (pane && !pane->selection().isEmpty())
                pane->actions().moveToTrash(pane->selection().paths());
        });
    } else if (id == QLatin1String("layouts")) {
        auto *widget = new QWidgetAction(this);
        auto *button = new LayoutButton(m_window.panes(), this);
        button->setToolButtonStyle(toolButtonStyle());
        // QToolBar applies its button style to the buttons it makes itself. This one comes in
        // through a QWidgetAction, so the style is set once above and followed from here.
        connect(this, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
        widget->setDefaultWidget(button);
        widget->setText(tr("Dual Pane"));
        widget->setObjectName(id);
        action = widget;
    } else if (id == QLatin1String("groupBy")) {
        auto *widget = new QWidgetAction(this);
        widget->setDefaultWidget(segmented(id, {{tr("None"), {}}, {tr("Kind"), {}}, {tr("Date"), {}}}));
        widget->setText(tr("Group by"));
        widget->defaultWidget()->setAccessibleName(widget->text());
        action = widget;
    } else if (id == QLatin1String("view")) {
        auto *widget = new QWidgetAction(this);
        widget->setDefaultWidget(segmented(id, {{tr("List"), QStringLiteral("list.bullet")},
                                                {tr("Icons"), QStringLiteral("square.grid.2x2")},
                                                {tr("Columns"), QStringLiteral("rectangle.split.3x1")}}));
        widget->setText(tr("View"));
        widget->defaultWidget()->setAccessibleName(widget->text());
        action = widget;
    } else if (id == QLatin1String("sort")) {
        auto *widget = new QWidgetAction(this);
        // The menu gets a function rather than a pane, so it can ask for the current pane each
        // time.
        m_sort = new SortToolbarMenu([this] { return m_window.commandPane(); }, this);
        widget->setDefaultWidget(m_sort);
        widget->setText(tr("Sort By"));
        action = widget;
    } else if (id == QLatin1String("preview")) {
        action = plain(QStringLiteral("sidebar.right"), tr("Preview"));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this](bool on) {
            if (DirectoryModel *pane = m_window.commandPane())
                pane->setShowPreview(on);
            // The click has already switched the check mark. If there was no pane to take the
            // change, this puts the mark back to what the active pane says.
            updateStates();
        });
    } else if (id == QLatin1String("insights")) {
        action = plain(QStringLiteral("chart.bar.xaxis"), tr("Insights"));
        action->setCheckable(true);
        // Insights is held in the settings rather than in a pane, so this works without a command
        // pane.
        connect(action, &QAction::triggered, this, [this](bool on) { m_window.settings().setShowsInsights(on); });
    } else if (id == QLatin1String("searchContents")) {
        action = plain(QStringLiteral("doc.text.magnifyingglass"), tr("Contents"));
        action->setCheckable(true);
        action->setToolTip(tr("Search file names and the words inside files, in this folder and the folders in it"));
        connect(action, &QAction::triggered, this, [this](bool on) {
            if (DirectoryModel *pane = m_window.commandPane())
                PaneFind::of(pane)->setSearchesContents(on);
            updateStates();
        });
    } else if (id == QLatin1String("swapPanes")) {
        action = plain(QStringLiteral("arrow.left.arrow.right"), tr("Swap Panes"));
        connect(action, &QAction::triggered, this, [this] {
            // The pane itself isn't used; the check keeps the panes from being swapped while no
            // folder can take commands.
            if (m_window.commandPane())
                m_window.panes().swapPanes();
        });
    } else if (id == QLatin1String("search")) {
        auto *widget = new QWidgetAction(this);
        // updateStates() uses m_search without a check as soon as the "search" item exists, so it
        // has to be set here.
        m_search = new ToolbarSearchItem(this);
        connect(m_search, &ToolbarSearchItem::textEdited, this,
                [this](const QString &text) { m_window.setSearchFieldText(text); });
        new SearchEscape(m_search->field(), [this] {
            // Focus leaves the field even when no pane can take the keyboard.
            m_search->field()->clearFocus();
            if (DirectoryModel *pane = m_window.commandPane())
                pane->wantKeys();
        });
        widget->setDefaultWidget(m_search);
        widget->setText(tr("Search"));
        action = widget;
    }
    // Registered factories may leave the action without a name. It then gets the identifier; a
    // name the factory chose stays.
    if (action && action->objectName().isEmpty())
        action->setObjectName(id);
    return action;
}

// The registry is shared by all toolbars. A second registration under the same identifier replaces
// the first, but a toolbar that has already built the item keeps the action it has.
void MainToolbar::registerItem(const QString &identifier, ItemFactory make)
{
    registeredItems().insert(identifier, std::move(make));
}

// The identifier is the key, so it belongs to one kind of page: registering it again for another
// page moves it there.
void MainToolbar::registerPageItem(PanesPage::Kind page, const QString &identifier, ItemFactory make)
{
    pageBroughtItems().insert(identifier, {int(page), std::move(make)});
}

// Replaces the whole set, items and `exists` test together; nothing from an earlier call remains.
void MainToolbar::registerWorkspaceItems(std::function<bool(const QUuid &id)> exists, QList<WorkspaceItem> items)
{
    workspaceItems() = {std::move(exists), std::move(items)};
}

bool MainToolbar::showsWorkspace() const
{
    const std::optional<QUuid> id = m_window.workspacePage();
    // Without an `exists` function no workspace counts as present, so a page whose workspace can't
    // be confirmed gets no workspace items.
    return id && m_window.showsFolderTools() && workspaceItems().exists && workspaceItems().exists(*id);
}

bool MainToolbar::showsFolderItems() const
{
    // A workspace page whose workspace is gone shows a placeholder, not the folder: the
    // folder items would act on a pane no one sees.
    return m_window.showsFolderTools() && !m_window.workspacePage();
}

// Takes the list as given, without fitting it to allowedIdentifiers(). The announcement comes
// last, so listeners find the new arrangement in place.
void MainToolbar::setIdentifiers(const QStringList &identifiers)
{
    m_shown = identifiers;
    rebuild();
    ToolbarChanges::shared().announce();
}

// Lays the toolbar out anew from m_shown. Items come from the cache, so their connections and
// check marks outlive a rebuild; only the spaces are made again.
void MainToolbar::rebuild()
{
    clear(); // the items' actions stay; only their places are cleared
    // addWidget wraps each spacer in an action that owns it, so deleting the action deletes the
    // widget as well.
    qDeleteAll(m_spacers);
    m_spacers.clear();
    for (const QString &id : std::as_const(m_shown)) {
        if (id == kFlexibleSpace || id == kSpace) {
            // Each space gets a widget of its own, so spaces can be repeated. Any other identifier
            // has a single action, and a toolbar holds an action only once.
            auto *spacer = new QWidget(this);
            spacer->setObjectName(id);
            if (id == kFlexibleSpace)
                spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            else
                spacer->setFixedWidth(12);
            m_spacers << addWidget(spacer);
            continue;
        }
        // An identifier that gives no action is passed over but stays in m_shown.
        if (QAction *action = item(id))
            addAction(action);
    }
    updateStates();
    linkKeyboard();
}

void MainToolbar::linkKeyboard()
{
    // The toolkit's toolbar buttons take no keyboard focus; here every control is reached
    // by Tab, in the order the toolbar shows them, each named for a screen reader.
    QList<QWidget *> chain;
    for (QAction *action : actions()) {
        QWidget *widget = widgetForAction(action);
        if (!widget || action->isSeparator())
            continue;
        bool isGroup = false;
        // A segmented control is known by its box, the parent of its first button. All its
        // segments join the chain, even those that take no focus now, so the order stays right
        // when another one is chosen.
        for (auto it = m_segments.cbegin(); it != m_segments.cend(); ++it) {
            if (!it.value().isEmpty() && it.value().first()->parentWidget() == widget) {
                for (QToolButton *segment : it.value())
                    chain << segment;
                isGroup = true;
            }
        }
        if (isGroup)
            continue;
        // This covers the buttons the toolbar makes for plain actions and widgets that are tool
        // buttons themselves. A name that is already set is kept.
        if (auto *button = qobject_cast<QToolButton *>(widget)) {
            button->setFocusPolicy(Qt::TabFocus);
            if (button->accessibleName().isEmpty())
                button->setAccessibleName(action->text());
            chain << button;
            continue;
        }
        // Other widgets join with whatever parts of them accept Tab. Spacers accept none and so
        // add nothing.
        if (widget->focusPolicy() & Qt::TabFocus)
            chain << widget;
        for (QWidget *inner : widget->findChildren<QWidget *>())
            if (inner->focusPolicy() & Qt::TabFocus)
                chain << inner;
    }
    // Neighbours are linked in pairs: A, B, C gives A to B, then B to C. With fewer than two
    // controls there is nothing to link.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    updateSegmentStops();
}

void MainToolbar::updateSegmentStops()
{
    // One stop per segmented control: its chosen segment.
    for (const QList<QToolButton *> &buttons : std::as_const(m_segments)) {
        const bool anyChecked = std::any_of(buttons.cbegin(), buttons.cend(), [](QToolButton *b) { return b->isChecked(); });
        for (int i = 0; i < buttons.size(); ++i) {
            QToolButton *button = buttons.at(i);
            // If no segment is checked the first one takes the stop, otherwise Tab couldn't reach
            // the control. With the second of three checked, only the second accepts Tab.
            const bool stop = anyChecked ? button->isChecked() : i == 0;
            if (!stop && button->hasFocus())
                continue; // the keyboard stays where it is until it leaves
            button->setFocusPolicy(stop ? Qt::TabFocus : Qt::NoFocus);
        }
    }
}

void MainToolbar::setDisplayMode(int mode)
{
    // Setting the mode already in force must not reach the keeper as a change.
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    setToolButtonStyle(styleOf(mode));
    m_keeper->displayModeChanged();
}

// Runs the dialog and, if it was accepted, applies its arrangement and display mode. The mode is
// set directly rather than through setDisplayMode(), so the keeper hears of the whole
// customization in the one sheetEnded() call.
void MainToolbar::runCustomization()
{
    if (m_customizing)
        return;
    if (window()) {
        window()->raise();
        window()->activateWindow();
    }
    m_customizing = true;
    ToolbarCustomizeDialog dialog(*this, this);
    // exec() runs its own event loop, so another right click can arrive while the dialog is open;
    // m_customizing turns it away.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_customizing = false;
    if (accepted) {
        setIdentifiers(dialog.identifiers());
        if (dialog.displayMode() != m_displayMode) {
            m_displayMode = dialog.displayMode();
            setToolButtonStyle(styleOf(m_displayMode));
        }
    }
    // Called after a cancelled dialog too, and after the changes have been applied.
    m_keeper->sheetEnded();
}

void MainToolbar::tidySearchItem()
{
    // item() builds the search item if there is none yet, so this works even when the arrangement
    // leaves it out.
    if (QAction *search = item(QStringLiteral("search"))) {
        //: Edit menu: search the folder
        search->setText(tr("Search"));
        search->setPriority(QAction::HighPriority);
    }
}

void MainToolbar::refresh()
{
    // What the window offers changed (another page shows): the items it no longer offers
    // go, as the toolkit's own toolbars drop them, and the keeper then puts the stored
    // arrangement back; with none stored the toolbar shows the new page's default set.
    const QSet<QString> allowed = allowedIdentifiers();
    // Most refreshes change only states or help texts; comparing the sets keeps those from
    // rearranging the toolbar.
    if (allowed != m_offered) {
        // Remembered before setIdentifiers() announces the change, so a refresh set off by the
        // announcement finds equal sets and doesn't start over.
        m_offered = allowed;
        // With nothing stored, going from a folder to a page that has no folder tools and no items
        // of its own leaves back, forward, the flexible space and search.
        const QStringList shown = ToolbarButtons::storedLayout(m_defaults) ? ToolbarButtons::fitted(m_shown, allowed)
                                                                          : defaultIdentifiers();
        if (shown != m_shown)
            setIdentifiers(shown);
    }
    m_keeper->check();
    // Runs even when the arrangement stays, since a changed shortcut shows only in the help texts
    // set there.
    updateStates();
}

void MainToolbar::goBack()
{
    m_window.goBack();
}

// Copies the state of the window and its active pane into the controls. It looks items up in
// m_items directly, so it builds none and passes over those not made yet. It can be called at any
// time: setChecked sets off neither `triggered` nor `idClicked`, so no command runs.
void MainToolbar::updateStates()
{
    DirectoryModel *pane = m_window.active();
    Panes &panes = m_window.panes();
    const int paneCount = int(panes.models().size());
    if (QAction *back = m_items.value(QStringLiteral("back"))) {
        back->setEnabled(m_window.canGoBack());
        back->setToolTip(ShortcutActions::withShortcut(tr("Back"), ShortcutAction::back));
    }
    if (QAction *forward = m_items.value(QStringLiteral("forward"))) {
        forward->setEnabled(m_window.canGoForward());
        forward->setToolTip(ShortcutActions::withShortcut(tr("Forward"), ShortcutAction::forward));
    }
    if (QAction *newFolder = m_items.value(QStringLiteral("newFolder"))) {
        const CommandHandlers::Handler *h = CommandHandlers::find(QStringLiteral("newFolder"));
        // Without a handler the button is off; a handler that has no isEnabled test counts as
        // always enabled.
        newFolder->setEnabled(h && (!h->isEnabled || h->isEnabled(*pane)));
        newFolder->setToolTip(ShortcutActions::withShortcut(tr("New Folder"), ShortcutAction::newFolder));
    }
    if (QAction *trash = m_items.value(QStringLiteral("trash"))) {
        trash->setEnabled(!pane->selection().isEmpty());
        trash->setToolTip(ShortcutActions::withShortcut(tr("Move to Trash"), ShortcutAction::moveToTrash));
    }
    const QList<QToolButton *> group = m_segments.value(QStringLiteral("groupBy"));
    if (!group.isEmpty()) {
        // Must match the order used in segmented(): off is 0, kind is 1 and any other mode, such
        // as dateAdded, is 2.
        const int index = pane->groupMode() == GroupMode::off ? 0 : pane->groupMode() == GroupMode::kind ? 1 : 2;
        // The button group is exclusive, so checking one segment unchecks the others.
        group.at(index)->setChecked(true);
        group.first()->parentWidget()->setToolTip(
            tr("Group by kind (%1) or date added (%2). Grouping only changes the view; nothing is moved.")
                .arg(ShortcutActions::shortcutText(ShortcutAction::groupByKind),
                     ShortcutActions::shortcutText(ShortcutAction::groupByDateAdded)));
    }
    const QList<QToolButton *> view = m_segments.value(QStringLiteral("view"));
    if (!view.isEmpty()) {
        // The same rule for the view: list is 0, icons is 1, anything else is 2.
        const int index = pane->viewMode() == ViewMode::list ? 0 : pane->viewMode() == ViewMode::icons ? 1 : 2;
        view.at(index)->setChecked(true);
        view.first()->parentWidget()->setToolTip(tr("List (%1), icons (%2) or columns (%3)")
                                                     .arg(ShortcutActions::shortcutText(ShortcutAction::asList),
                                                          ShortcutActions::shortcutText(ShortcutAction::asIcons),
                                                          ShortcutActions::shortcutText(ShortcutAction::asColumns)));
    }
    // Stays null until makeItem has built the "sort" item.
    if (m_sort)
        m_sort->refresh();
    if (QAction *contents = m_items.value(QStringLiteral("searchContents")))
        contents->setChecked(pane->searchesContents());
    if (QAction *preview = m_items.value(QStringLiteral("preview"))) {
        preview->setChecked(pane->showPreview());
        // The check mark shows the pane's setting even while the button is off: with two panes it
        // can be checked and disabled, and it becomes usable again when one pane is left.
        preview->setEnabled(paneCount <= 1 && InstalledFeatures::has(InstalledFeatures::Feature::previewPane));
        preview->setToolTip(paneCount <= 1
                                ? tr("Show the preview pane when something is selected (%1)")
                                      .arg(ShortcutActions::shortcutText(ShortcutAction::preview))
                                : tr("The preview pane isn't shown in dual pane, so the panes have room; Peek (Space) works"));
    }
    if (QAction *insights = m_items.value(QStringLiteral("insights"))) {
        insights->setChecked(m_window.settings().showsInsights());
        insights->setEnabled(paneCount <= 1 && InstalledFeatures::has(InstalledFeatures::Feature::insights));
        insights->setToolTip(paneCount <= 1 ? tr("Show what takes the space, suggestions and Tidy on the right (%1)")
                                                  .arg(ShortcutActions::shortcutText(ShortcutAction::insights))
                                            : tr("Insights isn't shown in dual pane, so the panes have room"));
    }
    if (QAction *swap = m_items.value(QStringLiteral("swapPanes"))) {
        // The reverse of the two buttons above: this one needs at least two panes.
        swap->setEnabled(paneCount >= 2 && InstalledFeatures::has(InstalledFeatures::Feature::paneGrid));
        swap->setToolTip(ShortcutActions::withShortcut(tr("Swap the two folders"), ShortcutAction::swapPanes));
    }
    if (QAction *search = m_items.value(QStringLiteral("search"))) {
        const auto page = m_window.panes().page();
        // Home has its own search field.
        search->setVisible(m_window.showsSmartClean() || !page || page->kind != PanesPage::Kind::home);
        // Text and prompt come from the window. What the user types goes the other way, through
        // the textEdited connection made in makeItem.
        m_search->setSpec(m_window.searchFieldText(), m_window.searchPrompt(), m_window.searchRequests());
        m_search->button()->setToolTip(ShortcutActions::withShortcut(tr("Search"), ShortcutAction::search));
    }
    // Comes last because the checked segments may have changed above, and the Tab stop follows the
    // checked one.
    updateSegmentStops();
}
