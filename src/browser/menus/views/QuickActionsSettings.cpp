/*
 * Draws the settings page for the quick bar and the right-click menu, and turns clicks and row
 * drags into calls on the QuickActions store. rebuild makes the whole page anew from the store's
 * layout. The controls that edit the layout write to the store alone; its layoutChanged signal
 * then queues the next rebuild. eventFilter runs the drags: entering another row reorders the
 * store at once, and dropped ends the drag. Rebuilding is put off while a drag runs and made up
 * for afterwards.
 */
#include "browser/menus/views/QuickActionsSettings.h"

#include "browser/menus/MenuFeatures.h"
#include "browser/menus/QuickActions.h"
#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"
#include "settings/KeyNames.h"
#include "settings/views/KeyCap.h"
#include "settings/SettingsNavigation.h"
#include "settings/Shortcuts.h"
#include "settings/window/SettingsWindow.h"
#include "settings/views/ReaderHidden.h"

#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each draggable row carries its entry as an int, and whether it belongs to the bar or to the
// menu. eventFilter reads both, so one filter serves the two lists without a row class of their
// own.
const char *kEntryProperty = "quendo.entry";
const char *kListProperty = "quendo.inBar";

// With points left at 0 the label keeps its default font. The colour is read once from the current
// look, so it is as fresh as the last rebuild.
QLabel *secondaryLabel(const QString &text, QWidget *parent, double points = 0)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ViewLook::current(parent).secondary);
    label->setPalette(palette);
    if (points > 0)
        label->setFont(ViewLook::font(points));
    return label;
}

// The parent must not be null, since its pixel ratio decides the pixmap's resolution. The width is
// 18 for any size, so text after an 11 or a 16 point symbol starts at the same place.
QLabel *symbolLabel(const QString &symbol, QWidget *parent, const QColor &colour, int size = 16)
{
    auto *label = new QLabel(parent);
    ReaderHidden::mark(label);
    label->setPixmap(Symbols::pixmap(symbol, size, colour, parent->devicePixelRatioF()));
    label->setFixedWidth(18);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Callers cast the row's layout to QHBoxLayout without a check, so the layout made here must
// remain one.
QFrame *rowFrame(QWidget *parent)
{
    auto *row = new QFrame(parent);
    row->setMinimumHeight(42);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(9);
    return row;
}

// The object name is how the settings search finds its target. The page title and the explainer's
// title are made without it and are therefore not searched.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("heading"));
    label->setFont(ViewLook::font(13, QFont::DemiBold));
    return label;
}

// Has no margins of its own, because the rows inside bring theirs. The explainer casts this layout
// to QVBoxLayout, so the type must stay.
QFrame *card(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return frame;
}

}

// rebuild puts this text and the next two on the section headings, and the focus handler finds a
// heading by comparing texts, so a focus has to equal one of them exactly.
QString QuickActionsSettings::barHeading()
{
    return tr("The quick bar");
}

QString QuickActionsSettings::opensHeading()
{
    return tr("It opens with");
}

QString QuickActionsSettings::menuHeading()
{
    return tr("The right-click menu");
}

QuickActionsSettings::QuickActionsSettings(QuickActions &store, QWidget *parent) : QScrollArea(parent), m_store(&store)
{
    setObjectName(QStringLiteral("quickActionsSettings"));
    verticalScrollBar()->setAccessibleName(tr("Scroll the page"));
    // Lets the page follow the viewport's width, so its wrapped labels reflow with the window.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    connect(&store, &QuickActions::layoutChanged, this, [this] {
        // Not while a drag's row is under the pointer: the next turn of the loop. A running
        // drag belongs to a row of this page, so the page is drawn again once it ended.
        QTimer::singleShot(0, this, [this] {
            // Tested when the queued call runs and not when the signal came, so a drag that has
            // ended by then leads straight to a rebuild.
            if (isDragRunning())
                m_rebuildAfterDrag = true;
            else
                rebuild();
        });
    });
    // The settings search brings a heading into view.
    connect(&SettingsNavigation::shared(), &SettingsNavigation::goesChanged, this, [this] {
        const std::optional<QString> focus = SettingsNavigation::shared().focus();
        if (!focus)
            return;
        // m_page is read when the call runs, so the search covers the page on show then, even if a
        // rebuild came in between.
        QTimer::singleShot(0, this, [this, focus] {
            if (!m_page)
                return;
            // The margin of a third of the viewport, 200 for a height of 600, keeps the heading
            // off the edge so that part of its section shows with it.
            for (QLabel *label : m_page->findChildren<QLabel *>(QStringLiteral("heading")))
                if (label->text() == focus)
                    ensureWidgetVisible(label, 0, viewport()->height() / 3);
        });
    });
    rebuild();
}

// Builds a complete new page beside the old one and swaps them at the end. If the store is gone,
// the page on show is left as it is.
void QuickActionsSettings::rebuild()
{
    if (!m_store)
        return;
    // A copy, so every part of the page shows the same state of the store.
    const ContextMenuLayout layout = m_store->layout();
    const ViewLook look = ViewLook::current(this);
    const QKeySequence key = MenuFeatures::shortcut(QStringLiteral("quickActions"));
    // Empty when no key is set; the second step then reads "Or use a key" and the key row gets no
    // key cap.
    const QString keyText = key.toString(QKeySequence::NativeText);

    // Made without a parent; setWidget hands it to the scroll area at the end.
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(10);
    auto *title = new QLabel(tr("Quick Actions"), page);
    title->setFont(ViewLook::font(20, QFont::Bold));
    column->addWidget(title);
    column->addWidget(secondaryLabel(tr("A bar of your most-used actions over a file, and the right-click menu in your order."), page));

    // Group 1: the explainer.
    QFrame *explainer = card(page);
    explainer->setObjectName(QStringLiteral("explainer"));
    explainer->setAccessibleName(tr("Your most-used actions, right over the file"));
    auto *explain = static_cast<QVBoxLayout *>(explainer->layout());
    explain->setContentsMargins(14, 14, 14, 14);
    explain->setSpacing(14);
    auto *intro = new QVBoxLayout;
    intro->setSpacing(4);
    auto *introTitle = new QLabel(tr("Your most-used actions, right over the file"), explainer);
    introTitle->setFont(ViewLook::font(13, QFont::DemiBold));
    intro->addWidget(introTitle);
    intro->addWidget(secondaryLabel(tr("Instead of opening the right-click menu and looking for Rename or Move to Trash, "
                                       "open a small bar over the file with the few actions you use most. Pick one and "
                                       "it's done, just as from the menu."),
                                    explainer, 12));
    explain->addLayout(intro);
    auto *steps = new QHBoxLayout;
    steps->setSpacing(12);
    const QColor violet(124, 58, 237);
    struct Step {
        QString symbol, title, text;
    };
    const QList<Step> stepList = {
        {QStringLiteral("cursorarrow.click"), tr("Click and hold"),
         tr("Hold the mouse button on a file for half a second, without moving.")},
        {QStringLiteral("command"), keyText.isEmpty() ? tr("Or use a key") : tr("Or press %1").arg(keyText),
         tr("With files selected, or from the File menu.")},
        {QStringLiteral("bolt.fill"), tr("Pick an action"), tr("Click one on the bar. More opens the whole right-click menu.")},
    };
    for (const Step &step : stepList) {
        // Each box gets the same stretch factor, so the steps share the width, and the stretch
        // inside a box keeps its contents at the top when a neighbour's text runs longer.
        auto *box = new QVBoxLayout;
        box->setSpacing(6);
        auto *icon = new QLabel(explainer);
        ReaderHidden::mark(icon);
        icon->setFixedSize(28, 28);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(Symbols::pixmap(step.symbol, 13, violet, devicePixelRatioF()));
        // This is the violet from above at alpha 36 of 255, written out a second time, so the two
        // have to change together. The radius of 14 is half the side of 28, which turns the square
        // into a circle.
        icon->setStyleSheet(QStringLiteral("background: rgba(124,58,237,36); border-radius: 14px;"));
        box->addWidget(icon);
        auto *stepTitle = new QLabel(step.title, explainer);
        stepTitle->setFont(ViewLook::font(12, QFont::DemiBold));
        box->addWidget(stepTitle);
        box->addWidget(secondaryLabel(step.text, explainer, 11.5));
        box->addStretch(1);
        steps->addLayout(box, 1);
    }
    explain->addLayout(steps);
    explain->addWidget(secondaryLabel(tr("Below, choose the bar's actions, and put the right-click menu in your own order."),
                                      explainer, 11.5));
    column->addWidget(explainer);

    // Group 2: the bar.
    auto *barHead = new QHBoxLayout;
    barHead->addWidget(heading(barHeading(), page));
    // The count, the picture, the rows and the limit on adding all use this one list, so they
    // agree with one another.
    const QList<MenuEntry> bar = layout.shownBar();
    barHead->addWidget(secondaryLabel(tr("%1 of %2").arg(bar.size()).arg(ContextMenuLayout::barCapacity), page));
    barHead->addStretch(1);
    column->addLayout(barHead);
    QFrame *barCard = card(page);
    barCard->setObjectName(QStringLiteral("barList"));
    // The bar's picture.
    QFrame *preview = rowFrame(barCard);
    preview->setObjectName(QStringLiteral("preview"));
    auto *previewRow = static_cast<QHBoxLayout *>(preview->layout());
    previewRow->addStretch(1);
    QList<std::pair<QString, QString>> tiles;
    for (MenuEntry entry : bar)
        tiles << std::pair{MenuEntries::symbolName(entry), MenuEntries::tileWord(entry)};
    // More is drawn after the user's actions but not counted among them: a bar of four shows "4"
    // in the heading and five tiles in the picture.
    tiles << std::pair{QStringLiteral("ellipsis"), tr("More")};
    for (const auto &[symbol, word] : tiles) {
        auto *tile = new QToolButton(preview);
        tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tile->setFixedSize(58, 50);
        tile->setIcon(Symbols::icon(symbol, look.primary));
        tile->setIconSize(QSize(15, 15));
        tile->setText(word);
        tile->setFont(ViewLook::font(10));
        // The tiles are real tool buttons used as a picture, so they take neither clicks nor
        // keyboard focus.
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        tile->setFocusPolicy(Qt::NoFocus);
        previewRow->addWidget(tile);
    }
    previewRow->addStretch(1);
    barCard->layout()->addWidget(preview);
    for (MenuEntry entry : bar) {
        QFrame *row = rowFrame(barCard);
        row->setObjectName(QStringLiteral("bar-") + MenuEntries::rawValue(entry));
        row->setProperty(kEntryProperty, int(entry));
        row->setProperty(kListProperty, true);
        // Without this Qt would send the row no drag events, and dragging over it would not change
        // the order.
        row->setAcceptDrops(true);
        row->installEventFilter(this);
        auto *line = static_cast<QHBoxLayout *>(row->layout());
        line->addWidget(symbolLabel(QStringLiteral("line.3.horizontal"), row, look.tertiary, 11));
        line->addWidget(symbolLabel(MenuEntries::symbolName(entry), row, look.primary));
        line->addWidget(new QLabel(MenuEntries::title(entry), row));
        line->addStretch(1);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("remove"));
        remove->setAutoRaise(true);
        remove->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), look.secondary));
        remove->setToolTip(tr("Take It Off the Bar"));
        remove->setAccessibleName(tr("Take It Off the Bar"));
        // The click leads to a rebuild that deletes this very button. That works because the
        // rebuild is queued: the button's signal has finished before the old page goes.
        connect(remove, &QToolButton::clicked, this, [this, entry] {
            if (m_store)
                m_store->removeFromBar(entry);
        });
        line->addWidget(remove);
        barCard->layout()->addWidget(row);
    }
    QFrame *barButtons = rowFrame(barCard);
    auto *barLine = static_cast<QHBoxLayout *>(barButtons->layout());
    auto *add = new QPushButton(tr("Add an Action"), barButtons);
    add->setObjectName(QStringLiteral("addAction"));
    // setMenu does not take ownership, so the menu is made a child of the button and goes with it
    // at the next rebuild.
    auto *addMenu = new QMenu(add);
    // A full bar leaves the menu empty, and the button is disabled below by the same test.
    if (bar.size() < ContextMenuLayout::barCapacity)
        for (MenuEntry entry : MenuEntries::all()) {
            // Entries already on the bar are skipped, so the menu cannot add one twice; the other
            // tests drop those that do not fit the bar or are not offered on this system.
            if (!MenuEntries::fitsBar(entry) || !MenuEntries::isOnThisSystem(entry) || MenuEntries::isAnotherHere(entry)
                || bar.contains(entry))
                continue;
            QAction *action = addMenu->addAction(Symbols::icon(MenuEntries::symbolName(entry), look.primary),
                                                 MenuEntries::title(entry));
            action->setObjectName(MenuEntries::rawValue(entry));
            connect(action, &QAction::triggered, this, [this, entry] {
                if (m_store)
                    m_store->addToBar(entry);
            });
        }
    add->setMenu(addMenu);
    add->setEnabled(bar.size() < ContextMenuLayout::barCapacity);
    barLine->addWidget(add);
    barLine->addStretch(1);
    auto *resetBar = new QPushButton(tr("Reset the Bar"), barButtons);
    resetBar->setObjectName(QStringLiteral("resetBar"));
    // Comparing the lists counts their order too, so the standard actions in another order also
    // enable the reset.
    resetBar->setEnabled(bar != ContextMenuLayout::standardBar());
    connect(resetBar, &QPushButton::clicked, this, [this] {
        if (m_store)
            m_store->resetBar();
    });
    barLine->addWidget(resetBar);
    barCard->layout()->addWidget(barButtons);
    column->addWidget(barCard);
    auto *barFooter = secondaryLabel(bar.size() < ContextMenuLayout::barCapacity
                                         ? tr("Drag to change the order. More, on the bar, opens the whole right-click menu.")
                                         : tr("The bar holds six: take one off to add another."),
                                     page);
    barFooter->setObjectName(QStringLiteral("barFooter"));
    column->addWidget(barFooter);

    // Group 3: how it opens.
    column->addWidget(heading(opensHeading(), page));
    QFrame *opens = card(page);
    // The setter is kept as a pointer to a member function, so one loop can draw both switches and
    // tie each to its own setting.
    struct Switch {
        QString name, title, detail;
        bool on;
        void (QuickActions::*set)(bool);
    };
    for (const Switch &s : {Switch{QStringLiteral("opensOnHold"), tr("Click and hold a file"),
                                   tr("Half a second, without moving; moving still drags it."), layout.opensOnHold,
                                   &QuickActions::setOpensOnHold},
                            Switch{QStringLiteral("onMenuTop"), tr("At the top of the right-click menu"),
                                   tr("As a row of buttons; the menu below doesn't repeat them."), layout.onMenuTop,
                                   &QuickActions::setOnMenuTop}}) {
        QFrame *row = rowFrame(opens);
        auto *line = static_cast<QHBoxLayout *>(row->layout());
        auto *texts = new QVBoxLayout;
        texts->addWidget(new QLabel(s.title, row));
        texts->addWidget(secondaryLabel(s.detail, row, 11));
        line->addLayout(texts, 1);
        auto *box = new QCheckBox(row);
        box->setObjectName(s.name);
        box->setAccessibleName(s.title);
        // Set before the connection is made. The other way round, drawing a box that is on would
        // emit toggled and write to the store, and each rebuild could bring on another.
        box->setChecked(s.on);
        // s refers to an element of a temporary list that ends with the loop, so the lambda takes
        // a copy of the pointer.
        auto set = s.set;
        connect(box, &QCheckBox::toggled, this, [this, set](bool on) {
            if (m_store)
                (m_store->*set)(on);
        });
        line->addWidget(box);
        opens->layout()->addWidget(row);
    }
    QFrame *keyRow = rowFrame(opens);
    auto *keyLine = static_cast<QHBoxLayout *>(keyRow->layout());
    auto *keyTexts = new QVBoxLayout;
    keyTexts->addWidget(new QLabel(tr("A key, on the selected files"), keyRow));
    keyTexts->addWidget(secondaryLabel(tr("File \u203A Quick Actions. Change it in Keyboard."), keyRow, 11));
    keyLine->addLayout(keyTexts, 1);
    if (!keyText.isEmpty()) {
        auto *cap = new KeyCapRow(keyText, KeyCap::Size::small, 3, keyRow);
        cap->setObjectName(QStringLiteral("keyCap"));
        keyRow->setAccessibleDescription(KeyNames::spoken(keyText));
        keyLine->addWidget(cap);
    }
    auto *change = new QPushButton(tr("Change\u2026"), keyRow);
    change->setObjectName(QStringLiteral("changeKey"));
    // Enabled just where the settings window has a keyboard page; the click goes there with the
    // title of the area that holds this shortcut.
    change->setEnabled(SettingsWindow::hasPage(SettingsPage::keyboard));
    connect(change, &QPushButton::clicked, this, [] {
        SettingsWindow::go(SettingsPage::keyboard, ShortcutAreas::title(ShortcutAreas::of(ShortcutAction::quickActions)));
    });
    keyLine->addWidget(change);
    opens->layout()->addWidget(keyRow);
    column->addWidget(opens);

    // Group 4: the menu.
    auto *menuHead = new QHBoxLayout;
    menuHead->addWidget(heading(menuHeading(), page));
    if (!layout.hidden.isEmpty())
        menuHead->addWidget(secondaryLabel(tr("%1 hidden").arg(layout.hidden.size()), page));
    menuHead->addStretch(1);
    column->addLayout(menuHead);
    QFrame *menuCard = card(page);
    menuCard->setObjectName(QStringLiteral("menuList"));
    for (qsizetype g = 0; g < layout.groups.size(); ++g) {
        if (g > 0) {
            auto *strip = new QFrame(menuCard);
            strip->setFixedHeight(2);
            strip->setStyleSheet(QStringLiteral("background: palette(mid);"));
            menuCard->layout()->addWidget(strip);
        }
        for (MenuEntry entry : layout.groups.at(g)) {
            // These entries are left out of the list on show but stay in the layout's groups.
            // Hidden entries do get a row, since that is where they can be ticked again.
            if (!MenuEntries::isOnThisSystem(entry) || MenuEntries::isAnotherHere(entry))
                continue;
            const bool shown = !layout.hidden.contains(entry);
            QFrame *row = rowFrame(menuCard);
            row->setObjectName(QStringLiteral("menu-") + MenuEntries::rawValue(entry));
            row->setProperty(kEntryProperty, int(entry));
            row->setProperty(kListProperty, false);
            row->setAcceptDrops(true);
            row->installEventFilter(this);
            auto *line = static_cast<QHBoxLayout *>(row->layout());
            line->addWidget(symbolLabel(QStringLiteral("line.3.horizontal"), row, look.tertiary, 11));
            auto *tick = new QCheckBox(row);
            tick->setObjectName(QStringLiteral("shown"));
            // As with the switches, the state is set before connecting. It matters even more here:
            // the handler flips the stored state whatever the new value is, so a signal sent while
            // drawing would hide a shown entry.
            tick->setChecked(shown);
            tick->setToolTip(shown ? tr("Hide It in the Menu") : tr("Show It in the Menu"));
            tick->setAccessibleName(MenuEntries::title(entry));
            connect(tick, &QCheckBox::toggled, this, [this, entry] {
                if (m_store)
                    m_store->toggleHidden(entry);
            });
            line->addWidget(tick);
            const QColor ink = shown ? look.primary : look.secondary;
            line->addWidget(symbolLabel(MenuEntries::symbolName(entry), row, ink));
            auto *name = new QLabel(MenuEntries::title(entry), row);
            QPalette palette = name->palette();
            palette.setColor(QPalette::WindowText, ink);
            name->setPalette(palette);
            line->addWidget(name);
            line->addStretch(1);
            // Such an entry is ticked and yet not repeated further down in the menu; the note
            // tells the user where it went.
            if (layout.onMenuTop && layout.bar.contains(entry)) {
                auto *note = secondaryLabel(tr("In the top row"), row, 11.5);
                note->setObjectName(QStringLiteral("inTopRow"));
                line->addWidget(note);
            }
            menuCard->layout()->addWidget(row);
        }
    }
    QFrame *menuButtons = rowFrame(menuCard);
    static_cast<QHBoxLayout *>(menuButtons->layout())->addStretch(1);
    auto *resetMenu = new QPushButton(tr("Reset to Quendo's Order"), menuButtons);
    resetMenu->setObjectName(QStringLiteral("resetMenu"));
    // A changed order or a single hidden entry is enough, since the reset is there for both.
    resetMenu->setEnabled(layout.groups != ContextMenuLayout::standardGroups() || !layout.hidden.isEmpty());
    connect(resetMenu, &QPushButton::clicked, this, [this] {
        if (m_store)
            m_store->resetMenu();
    });
    menuButtons->layout()->addWidget(resetMenu);
    menuCard->layout()->addWidget(menuButtons);
    column->addWidget(menuCard);
    column->addWidget(secondaryLabel(tr("Drag to change the order, even into another group; untick to hide one. A hidden "
                                        "item stays in the menu bar's menus, and its key still works. Some show only when "
                                        "they apply, such as a folder's colour."),
                                     page));
    column->addStretch(1);

    // Read before the old page goes, because the scroll bar's range changes with the page.
    const int scroll = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    // takeWidget gives up ownership, so the old page is deleted here together with its rows and
    // menus. On the first call it returns null, and deleting null does nothing.
    delete takeWidget();
    setWidget(page);
    m_page = page;
    // Puts the user back where they were, so flipping a switch far down does not jump to the top.
    // The scroll bar clamps a value beyond its range.
    verticalScrollBar()->setValue(scroll);
}

// The bar and the menu each have their own field, so a row of one list cannot reorder the other.
void QuickActionsSettings::startDrag(bool inBar, MenuEntry entry)
{
    (inBar ? m_draggingInBar : m_draggingInMenu) = entry;
}

// Runs a turn of the event loop after the pointer entered the row. If the drag ended in the
// meantime the field is empty and nothing moves; a row entered over itself changes nothing either.
void QuickActionsSettings::enterBarRow(MenuEntry target)
{
    if (m_draggingInBar && *m_draggingInBar != target && m_store)
        m_store->moveInBar(*m_draggingInBar, target);
}

// The menu's counterpart. It passes just the target entry and no group, so the same call serves a
// move within a group and one into another.
void QuickActionsSettings::enterMenuRow(MenuEntry target)
{
    if (m_draggingInMenu && *m_draggingInMenu != target && m_store)
        m_store->move(*m_draggingInMenu, target);
}

// After a drop this runs twice, from the Drop event and again when exec returns. The first run
// clears the flag, so the second queues no further rebuild. The flag is set when layoutChanged
// arrived during the drag, so a drag that changed nothing draws nothing anew.
void QuickActionsSettings::dropped(bool inBar)
{
    (inBar ? m_draggingInBar : m_draggingInMenu) = std::nullopt;
    if (m_rebuildAfterDrag && !isDragRunning()) {
        m_rebuildAfterDrag = false;
        QTimer::singleShot(0, this, &QuickActionsSettings::rebuild);
    }
}

bool QuickActionsSettings::eventFilter(QObject *watched, QEvent *event)
{
    auto *row = qobject_cast<QFrame *>(watched);
    // Frames without an entry, such as the picture or the button rows, are not draggable and keep
    // their events.
    if (!row || !row->property(kEntryProperty).isValid())
        return false;
    const auto entry = MenuEntry(row->property(kEntryProperty).toInt());
    const bool inBar = row->property(kListProperty).toBool();
    // A reference, so the tests below see the state of this row's own list as it is now.
    const std::optional<MenuEntry> &dragging = inBar ? m_draggingInBar : m_draggingInMenu;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Kept on the row itself, in the row's coordinates, for the moves that follow to measure
        // from.
        row->setProperty("quendo.pressAt", static_cast<QMouseEvent *>(event)->position().toPoint());
        return false;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint from = row->property("quendo.pressAt").toPoint();
        // The two distances are added: 4 across and 2 down make 6 and start the drag, 3 and 2 make
        // 5 and still count as a click.
        if (!(mouse->buttons() & Qt::LeftButton) || (mouse->position().toPoint() - from).manhattanLength() < 6)
            return false;
        // Has to come before exec, because the DragEnter events arrive while exec is running and
        // look at this field.
        startDrag(inBar, entry);
        // The drag is the page's, not the row's: rows are drawn again as the order changes.
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        // The text lets DragEnter recognise the drag as one carrying an entry; which entry it is
        // comes from the field set by startDrag.
        mime->setText(MenuEntries::rawValue(entry));
        drag->setMimeData(mime);
        drag->setPixmap(row->grab());
        // Blocks until the drop or the cancel while events go on being handled. A rebuild queued
        // by the drop may delete the row in that time, so nothing after this line uses row.
        drag->exec(Qt::MoveAction);
        drag->deleteLater();
        // Dropped or cancelled, the drag is over.
        dropped(inBar);
        return true;
    }
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        // Only a drag started in this row's own list.
        if (!dragging || !drag->mimeData()->hasText()) {
            // A bar row dragged over the menu list finds that list's field empty and is refused,
            // as is text dragged in from another program while no row is being dragged.
            drag->ignore();
            return true;
        }
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        // The store is reordered as the pointer passes over the rows, not at the drop. The rows on
        // screen keep their places until the drag ends, since the rebuild waits for that.
        if (*dragging != entry)
            QTimer::singleShot(0, this, [this, inBar, entry] { inBar ? enterBarRow(entry) : enterMenuRow(entry); });
        return true;
    }
    case QEvent::DragMove:
        // Qt sends moves to a widget that accepted the enter, so the list was already checked
        // there.
        static_cast<QDragMoveEvent *>(event)->setDropAction(Qt::MoveAction);
        static_cast<QDragMoveEvent *>(event)->accept();
        return true;
    case QEvent::Drop:
        // The order is already in the store by now, so a drop has just the drag to end.
        dropped(inBar);
        static_cast<QDropEvent *>(event)->acceptProposedAction();
        return true;
    default:
        return false;
    }
}
