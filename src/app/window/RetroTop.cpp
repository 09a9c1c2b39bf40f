/*
 * Builds the retro bar once and then keeps it in step with the window. Clicks and typing go to the
 * window, its settings or the pane that is active at that moment, and the buttons do not change
 * their own look. The change signals of the window and its settings lead to refresh(), which reads
 * everything again and sets labels, states and the search text. The pop-up menus stand apart from
 * this, as they are filled each time they open. The address row is the one part that is taken down
 * and rebuilt, when the pane it belongs to changes.
 */
#include "app/window/RetroTop.h"

#include "app/ContentState.h"
#include "browser/views/RetroButton.h"
#include "app/window/MenuRow.h"
#include "app/window/WindowParts.h"
#include "browser/panes/views/AddressField.h"
#include "app/window/SortToolbarMenu.h"
#include "browser/openin/views/OpenInToolbarMenu.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/InstalledFeatures.h"
#include "browser/views/MenuRefill.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/FolderIcon.h"
#include "settings/ShortcutAction.h"

#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame *line(QWidget *parent)
{
    auto *divider = new QFrame(parent);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    // A plain frame line is drawn in the widget's foreground role, so this is what sets its
    // colour.
    divider->setForegroundRole(QPalette::Mid);
    return divider;
}

// A 1 × 24 point separator in the palette's line colour, 4 points of room on each side.
QWidget *separator(QWidget *parent)
{
    auto *box = new QWidget(parent);
    // 9 is the 1 point bar plus the two margins of 4; change them together.
    box->setFixedSize(9, 24);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 0, 4, 0);
    auto *bar = new QFrame(box);
    bar->setFixedSize(1, 24);
    // A child widget does not paint its Window colour by itself; without this the bar would stay
    // invisible.
    bar->setAutoFillBackground(true);
    QPalette colours = bar->palette();
    const auto lineColour = ThemePalette::current().line;
    // A palette without a line colour falls back to gray.
    colours.setColor(QPalette::Window, lineColour ? lineColour->color() : QColor(Qt::gray));
    bar->setPalette(colours);
    layout->addWidget(bar);
    return box;
}


// Draws the folder for one pixel ratio and the theme of the moment. The constructor calls this
// once per button and refresh() does not, so the pictures stay as they were first made.
QPixmap folderPicture(double width, const QString &symbol, qreal ratio)
{
    FolderIcon icon;
    icon.width = width;
    icon.symbol = symbol;
    icon.flat = ThemePalette::current().flatFolders;
    icon.devicePixelRatio = ratio;
    return icon.pixmap();
}

}

// Takes the mode as an int, so the header needs no ViewMode. A number outside the enum passes the
// switch and gets the list symbol.
QString RetroTop::viewSymbol(int viewMode)
{
    switch (ViewMode(viewMode)) {
    case ViewMode::icons: return QStringLiteral("square.grid.2x2");
    case ViewMode::columns: return QStringLiteral("rectangle.split.3x1");
    case ViewMode::list: return QStringLiteral("list.bullet");
    }
    return QStringLiteral("list.bullet");
}

// The order matters in two places: the rows are added from top to bottom, and refresh() comes last
// because it uses the buttons, the search box and the column made before it.
RetroTop::RetroTop(ContentState &window, const RetroLook &look, QWidget *parent)
    : QWidget(parent), m_window(window), m_look(look)
{
    setObjectName(QStringLiteral("retroTop"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Without a parent, or in a window that is not a QMainWindow, the menu row is given no menu
    // bar.
    auto *mainWindow = qobject_cast<QMainWindow *>(parent ? parent->window() : nullptr);
    m_menuRow = new MenuRow(mainWindow ? mainWindow->menuBar() : nullptr, this);
    column->addWidget(m_menuRow);
    column->addWidget(line(this));

    auto *rowBox = new QWidget(this);
    rowBox->setFixedHeight(38);
    auto *row = new QHBoxLayout(rowBox);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(2);
    // The name is also the key under which refresh() finds the button. refresh() uses the result
    // of the lookup without a null check, so a button renamed or removed here has to change there
    // too.
    auto add = [&](const QString &name) {
        RetroButton *button = addButton(name);
        button->setParent(rowBox);
        row->addWidget(button);
        return button;
    };

    RetroButton *back = add(QStringLiteral("back"));
    back->setLabel(tr("Back"), QStringLiteral("arrow.backward.circle.fill"), look.go, 22);
    back->setToolTip(ShortcutActions::withShortcut(tr("Back"), ShortcutAction::back));
    connect(back, &QToolButton::clicked, this, &RetroTop::goBack);

    RetroButton *forward = add(QStringLiteral("forward"));
    forward->setLabel({}, QStringLiteral("arrow.forward.circle.fill"), look.go, 22);
    forward->setAccessibleName(tr("Forward"));
    forward->setToolTip(ShortcutActions::withShortcut(tr("Forward"), ShortcutAction::forward));
    connect(forward, &QToolButton::clicked, this, [this] { m_window.goForward(); });

    RetroButton *up = add(QStringLiteral("up"));
    up->setPicture(folderPicture(22, QStringLiteral("arrow.up"), devicePixelRatioF()));
    up->setAccessibleName(tr("Enclosing Folder"));
    up->setToolTip(ShortcutActions::withShortcut(tr("Enclosing folder"), ShortcutAction::enclosingFolder));
    // The active pane is asked for at the click and not captured, so the button follows when
    // another pane becomes active.
    connect(up, &QToolButton::clicked, this, [this] { m_window.active()->goUp(); });

    row->addWidget(separator(rowBox));

    RetroButton *search = add(QStringLiteral("search"));
    search->setLabel(tr("Search"), QStringLiteral("magnifyingglass"), look.title, 17);
    // The window's Search command (its shortcut included) reaches the search box; the
    // button carries no shortcut of its own, so the two never share one.
    search->setToolTip(ShortcutActions::withShortcut(tr("Search this folder"), ShortcutAction::search));
    connect(search, &QToolButton::clicked, this, &RetroTop::focusSearch);

    RetroButton *folders = add(QStringLiteral("folders"));
    folders->setPicture(folderPicture(20, {}, devicePixelRatioF()));
    folders->setLabel(tr("Folders"), {}, look.title, 20);
    folders->setToolTip(tr("Show or hide the sidebar"));
    connect(folders, &QToolButton::clicked, this, [this] { m_window.toggleSidebar(); });

    row->addWidget(separator(rowBox));

    RetroButton *views = add(QStringLiteral("views"));
    views->setToolTip(tr("Tiles (%1) or details (%2)")
                          .arg(ShortcutActions::shortcutText(ShortcutAction::asIcons),
                               ShortcutActions::shortcutText(ShortcutAction::asList)));
    // With an instant popup a press opens the menu, so this button has no clicked handler.
    views->setPopupMode(QToolButton::InstantPopup);
    auto *viewMenu = new QMenu(views);
    views->setMenu(viewMenu);
    // Filled on opening, so that the check mark shows the mode of the pane active now. The old
    // entries are cleared first, or each opening would add three more.
    connect(viewMenu, &QMenu::aboutToShow, this, [this, viewMenu] {
        MenuRefill::clear(viewMenu);
        // An action group is exclusive by default, which keeps the check mark on one entry.
        auto *group = new QActionGroup(viewMenu);
        const QList<std::tuple<QString, QString, ViewMode>> entries = {
            {tr("Tiles"), QStringLiteral("square.grid.2x2"), ViewMode::icons},
            {tr("Details"), QStringLiteral("list.bullet"), ViewMode::list},
            {tr("Columns"), QStringLiteral("rectangle.split.3x1"), ViewMode::columns}};
        for (const auto &[title, symbol, mode] : entries) {
            QAction *choice = viewMenu->addAction(Symbols::icon(symbol), title);
            choice->setCheckable(true);
            choice->setChecked(m_window.active()->viewMode() == mode);
            group->addAction(choice);
            // A plain copy, since a structured binding cannot be captured by a lambda before
            // C++20.
            const ViewMode chosen = mode;
            connect(choice, &QAction::triggered, this, [this, chosen] { m_window.active()->setViewMode(chosen); });
        }
    });

    row->addWidget(separator(rowBox));

    // The Open In menu of the window's commands' pane, as the main toolbar has it.
    m_openIn = new OpenInToolbarMenu([this]() -> DirectoryModel * { return m_window.commandPane(); }, rowBox);
    m_openIn->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // In the look's ink, as the row's other symbols: the appearance's own reads as nothing on
    // the retro bar in the dark appearance.
    m_openIn->setIcon(Symbols::icon(QStringLiteral("terminal"), look.title.color()));
    row->addSpacing(4);
    row->addWidget(m_openIn);
    row->addSpacing(4);

    RetroButton *group = add(QStringLiteral("group"));
    group->setToolTip(tr("Group by kind (%1) or date added (%2). Grouping only changes the view; nothing is moved.")
                          .arg(ShortcutActions::shortcutText(ShortcutAction::groupByKind),
                               ShortcutActions::shortcutText(ShortcutAction::groupByDateAdded)));
    group->setPopupMode(QToolButton::InstantPopup);
    auto *groupMenu = new QMenu(group);
    group->setMenu(groupMenu);
    // Works as the views menu does: emptied and filled on opening, with the active pane's mode
    // checked. The order of the list is the order of the entries.
    connect(groupMenu, &QMenu::aboutToShow, this, [this, groupMenu] {
        MenuRefill::clear(groupMenu);
        auto *choices = new QActionGroup(groupMenu);
        for (GroupMode mode : {GroupMode::off, GroupMode::kind, GroupMode::dateAdded}) {
            QAction *choice = groupMenu->addAction(GroupModes::title(mode));
            choice->setCheckable(true);
            choice->setChecked(m_window.active()->groupMode() == mode);
            choices->addAction(choice);
            connect(choice, &QAction::triggered, this, [this, mode] { m_window.active()->setGroupMode(mode); });
        }
    });

    RetroButton *sort = add(QStringLiteral("sort"));
    sort->setToolTip(tr("Sort the files, and put them above the folders with Files First"));
    sort->setPopupMode(QToolButton::InstantPopup);
    auto *sortMenu = new QMenu(sort);
    sort->setMenu(sortMenu);
    connect(sortMenu, &QMenu::aboutToShow, this, [this, sortMenu] {
        MenuRefill::clear(sortMenu);
        // The menu gets the pane active at its opening; it is filled again next time, so a change
        // of pane in between does no harm.
        SortToolbarMenu::fillMenu(sortMenu, m_window.active());
    });

    RetroButton *preview = add(QStringLiteral("preview"));
    preview->setLabel({}, QStringLiteral("sidebar.right"), look.title, 15);
    preview->setAccessibleName(tr("Preview"));
    // Turns round the value the pane holds at the click. Whether the button looks pressed is left
    // to refresh(), as for the insights button next to it.
    connect(preview, &QToolButton::clicked, this,
            [this] { m_window.active()->setShowPreview(!m_window.active()->showPreview()); });

    RetroButton *insights = add(QStringLiteral("insights"));
    insights->setLabel({}, QStringLiteral("chart.bar.xaxis"), look.title, 15);
    insights->setAccessibleName(tr("Insights"));
    // This switch lives in the settings, not in the pane, which is why the constructor also
    // listens to showsInsightsChanged.
    connect(insights, &QToolButton::clicked, this,
            [this] { m_window.settings().setShowsInsights(!m_window.settings().showsInsights()); });

    RetroButton *dual = add(QStringLiteral("dualPane"));
    dual->setLabel({}, QStringLiteral("rectangle.split.2x1"), look.title, 15);
    dual->setAccessibleName(tr("Dual Pane"));
    connect(dual, &QToolButton::clicked, this, [this] { m_window.panes().toggleDualPane(); });

    RetroButton *swap = add(QStringLiteral("swap"));
    swap->setLabel({}, QStringLiteral("arrow.left.arrow.right"), look.title, 15);
    swap->setAccessibleName(tr("Swap Panes"));
    swap->setToolTip(ShortcutActions::withShortcut(tr("Swap the two folders"), ShortcutAction::swapPanes));
    connect(swap, &QToolButton::clicked, this, [this] { m_window.panes().swapPanes(); });

    // The stretch takes all spare width and so pushes the search box to the right edge; the 12
    // points remain as a gap when the row is tight.
    row->addStretch(1);
    row->addSpacing(12);

    // The search box: 230 × 24 points on white, with a clear button while it holds text.
    auto *box = new FieldBox(look.field.color(), rowBox);
    box->setObjectName(QStringLiteral("retroSearch"));
    box->setFixedSize(230, 24);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(6, 1, 6, 1);
    boxRow->setSpacing(4);
    auto *glass = new QToolButton(box);
    glass->setAutoRaise(true);
    glass->setFocusPolicy(Qt::NoFocus);
    // The glass is only a picture: it takes no focus, and the mouse passes through to the box
    // behind it.
    glass->setAttribute(Qt::WA_TransparentForMouseEvents);
    glass->setIcon(Symbols::icon(QStringLiteral("magnifyingglass"), QColor(Qt::gray)));
    boxRow->addWidget(glass);
    m_searchBox = new QLineEdit(box);
    m_searchBox->setFrame(false);
    // Both colours are fixed together. With the base alone set to white, a dark appearance could
    // leave light text on it.
    QPalette field = m_searchBox->palette();
    field.setColor(QPalette::Base, Qt::white);
    field.setColor(QPalette::Text, Qt::black);
    m_searchBox->setPalette(field);
    // Lets eventFilter() see Escape before the line edit does.
    m_searchBox->installEventFilter(this);
    boxRow->addWidget(m_searchBox, 1);
    m_clear = new QToolButton(box);
    m_clear->setAutoRaise(true);
    m_clear->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), QColor(Qt::gray)));
    m_clear->setAccessibleName(tr("Clear the search"));
    boxRow->addWidget(m_clear);
    // Empties the window's text and not the box; the box follows in refresh().
    connect(m_clear, &QToolButton::clicked, this, [this] { m_window.setSearchFieldText({}); });
    // textEdited comes from the user's typing only, not from setText(), so the text that refresh()
    // puts in is not sent back to the window.
    connect(m_searchBox, &QLineEdit::textEdited, this, [this](const QString &text) { m_window.setSearchFieldText(text); });
    row->addWidget(box);

    column->addWidget(rowBox);
    column->addWidget(line(this));
    // Kept for updateAddress(), which adds the address row at the end of this column, below the
    // line just added.
    m_column = column;

    connect(&window, &ContentState::stateChanged, this, &RetroTop::refresh);
    connect(&window, &ContentState::searchRequestsChanged, this, &RetroTop::focusSearch);
    connect(&window, &ContentState::sidebarShownChanged, this, &RetroTop::refresh);
    connect(&window.settings(), &AppSettings::showsInsightsChanged, this, &RetroTop::refresh);
    refresh();
}

// Stores the button under its bare name, while the object name has a prefix: "back" becomes
// "retro.back".
RetroButton *RetroTop::addButton(const QString &name)
{
    auto *button = new RetroButton(this);
    button->setObjectName(QStringLiteral("retro.") + name);
    m_buttons.insert(name, button);
    return button;
}

void RetroTop::goBack()
{
    m_window.goBack();
}

// Selects the old text so that the next key replaces it. Reached from the Search button and from
// the window's search requests alike.
void RetroTop::focusSearch()
{
    m_searchBox->setFocus(Qt::ShortcutFocusReason);
    m_searchBox->selectAll();
}

// Runs on every refresh, so it must leave a fitting address row alone; otherwise the path bar
// would be thrown away at each change of state.
void RetroTop::updateAddress()
{
    // One pane: its path bar is the address row. Several panes carry compact bars of their own.
    const WindowParts::PaneFactory pathBar = WindowParts::panePart(WindowParts::PanePart::pathBar);
    // Null when no path bar is registered or when the number of panes is not exactly one; both
    // mean no address row.
    DirectoryModel *wanted = pathBar && m_window.panes().models().size() == 1 ? m_window.active() : nullptr;
    // Nothing to do if the pane is the same and the row is there exactly when one is wanted. With
    // no pane wanted and no row, both sides are true and it returns. With the same pane but a row
    // that is gone, false meets true and the row is built again.
    if (wanted == m_addressModel && (wanted == nullptr) == m_address.isNull())
        return;
    // Both are QPointers, so they turn null by themselves here, and deleting them when they are
    // already null does nothing. The layout drops a deleted widget on its own.
    delete m_address;
    delete m_addressLine;
    m_addressModel = wanted;
    if (!wanted)
        return;
    m_address = pathBar(m_window, *wanted, this);
    m_addressLine = line(this);
    m_column->addWidget(m_address);
    m_column->addWidget(m_addressLine);
}

// Safe to run at any time after construction, since it only reads the models and writes to the
// widgets. A new button whose look depends on state needs its line here.
void RetroTop::refresh()
{
    // Comes first, so the address row already belongs to the pane that the lines below describe.
    updateAddress();
    DirectoryModel *pane = m_window.active();
    Panes &panes = m_window.panes();
    const bool twoPanes = panes.models().size() >= 2;
    m_buttons.value(QStringLiteral("back"))->setEnabled(m_window.canGoBack());
    m_buttons.value(QStringLiteral("forward"))->setEnabled(m_window.canGoForward());
    // At "/" the button stays off unless the pane has something opened, which can still be left;
    // in any other folder it is on.
    m_buttons.value(QStringLiteral("up"))
        ->setEnabled(pane->currentFolder() != QLatin1String("/") || pane->opened().has_value());
    m_buttons.value(QStringLiteral("folders"))->setOn(m_window.sidebarShown());
    m_buttons.value(QStringLiteral("views"))
        ->setLabel(tr("Views"), viewSymbol(int(pane->viewMode())), m_look.title, 15);
    // The label carries the current choice, so it is set again each time, as for the views and
    // sort buttons.
    m_buttons.value(QStringLiteral("group"))->setLabel(tr("Group: ") + GroupModes::title(pane->groupMode()), {}, m_look.title, 15);
    m_buttons.value(QStringLiteral("sort"))->setLabel(SortToolbarMenu::title(pane), {}, m_look.title, 15);
    RetroButton *preview = m_buttons.value(QStringLiteral("preview"));
    preview->setOn(pane->showPreview());
    // Off while two panes show, or when the feature is not installed. The pressed look set above
    // still tells the pane's own setting.
    preview->setEnabled(!twoPanes && InstalledFeatures::has(InstalledFeatures::Feature::previewPane));
    preview->setToolTip(tr("Show the preview when something is selected (%1)")
                            .arg(ShortcutActions::shortcutText(ShortcutAction::preview)));
    RetroButton *insights = m_buttons.value(QStringLiteral("insights"));
    insights->setOn(m_window.settings().showsInsights());
    insights->setEnabled(!twoPanes && InstalledFeatures::has(InstalledFeatures::Feature::insights));
    insights->setToolTip(tr("What takes the space, suggestions and Tidy on the right (%1)")
                             .arg(ShortcutActions::shortcutText(ShortcutAction::insights)));
    RetroButton *dual = m_buttons.value(QStringLiteral("dualPane"));
    dual->setOn(twoPanes);
    // Stays on with two panes, as it is also the way back to one.
    dual->setEnabled(InstalledFeatures::has(InstalledFeatures::Feature::paneGrid));
    dual->setToolTip(twoPanes ? tr("Back to one pane (%1)").arg(ShortcutActions::shortcutText(ShortcutAction::dualPane))
                              : tr("Two folders side by side (%1)").arg(ShortcutActions::shortcutText(ShortcutAction::dualPane)));
    m_buttons.value(QStringLiteral("swap"))->setVisible(twoPanes);
    m_buttons.value(QStringLiteral("swap"))->setEnabled(InstalledFeatures::has(InstalledFeatures::Feature::paneGrid));
    const QString text = m_window.searchFieldText();
    // setText() moves the cursor to the end, so an equal text is left alone. Otherwise a letter
    // typed in the middle of a word would throw the cursor out of its place.
    if (m_searchBox->text() != text)
        m_searchBox->setText(text);
    m_searchBox->setPlaceholderText(m_window.searchPrompt());
    m_clear->setVisible(!text.isEmpty());
}

// Escape in the search box ends the search: the window's text is emptied and the box gives up the
// focus.
bool RetroTop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchBox && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_window.setSearchFieldText({});
        m_searchBox->clearFocus();
        // The key stops here, so neither the line edit nor a widget above it acts on it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RetroTop::paintEvent(QPaintEvent *)
{
    // A palette without a background colour leaves the bar unpainted, so what lies behind it
    // shows.
    const auto background = ThemePalette::current().background;
    if (!background)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), background->color());
}
