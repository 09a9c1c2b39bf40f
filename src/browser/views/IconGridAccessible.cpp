/*
 * Presents the icon grid to assistive technology as a list. Its children are, for each section,
 * the heading followed by its cards, and after all sections the helper widgets; counting, indexing
 * and event sending all depend on that order. Cards and headings are made on demand, registered
 * with Qt and remembered by id, and they look up their present place on each call instead of
 * storing it. The notification functions take the view and do nothing while accessibility is
 * inactive.
 */
#include "browser/views/IconGridAccessible.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/IconGridView.h"
#include "browser/views/PaneItemModel.h"
#include "browser/views/RenameField.h"
#include "browser/views/TilePainter.h"
#include "browser/views/ViewAccessibility.h"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLocale>
#include <QScrollBar>
#include <QWindow>

namespace {

// Moves the corner to screen coordinates and keeps the size, since accessible rectangles are given
// in screen coordinates.
QRect toGlobal(const IconGridView *view, const QRect &viewportRect)
{
    return QRect(view->viewport()->mapToGlobal(viewportRect.topLeft()), viewportRect.size());
}

QWindow *windowOf(const IconGridView *view)
{
    // The view pointer is null once the view has been destroyed, which an interface held by Qt can
    // outlive.
    if (!view)
        return nullptr;
    const QWidget *top = view->window();
    return top ? top->windowHandle() : nullptr;
}

// One card of the grid: an item's or a group's tile, known by its path (or group-row
// identity) so that it stays the same card while the tiles move.
class CardAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CardAccessible(IconGridView *view, const QString &identity)
        : m_view(view)
        , m_identity(identity)
    {
    }

    IconGridView *view() const { return m_view; }
    QString identity() const { return m_identity; }

    // Looked up afresh on each call, so a rebuild that moves the tile needs no update here. It is
    // -1 when the view is gone or the identity is no longer a row.
    int row() const { return m_view ? m_view->itemModel()->rowOfPath(m_identity) : -1; }
    QModelIndex index() const
    {
        const int r = row();
        return r < 0 ? QModelIndex() : m_view->itemModel()->index(r, 0);
    }
    const FileItem *item() const { return m_view ? m_view->itemModel()->itemAt(index()) : nullptr; }
    const FileGroup *group() const { return m_view ? m_view->itemModel()->groupAt(index()) : nullptr; }

    // The pruning of the grid's cards relies on this turning false when the row disappears.
    bool isValid() const override { return m_view && row() >= 0; }
    // No QObject stands behind a card, so Qt knows it by its registered id alone.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return windowOf(m_view); }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        const QModelIndex at = index();
        if (!at.isValid())
            return {};
        switch (t) {
        case QAccessible::Name: return at.data(Qt::AccessibleTextRole).toString();
        case QAccessible::Help: return at.data(Qt::ToolTipRole).toString();
        default: return {};
        }
    }
    // The name cannot be set from here; renaming goes through the rename action.
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const int r = row();
        if (r < 0)
            return {};
        // The view gives the tile in viewport coordinates, already shifted by scrolling, so only
        // the mapping to the screen remains.
        return toGlobal(m_view, m_view->visualRect(m_view->itemModel()->index(r, 0)));
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const int r = row();
        // A card whose row is gone reports nothing but invalid; the calls below need a live view
        // and a real row.
        if (r < 0) {
            s.invalid = true;
            return s;
        }
        DirectoryModel *pane = m_view->pane();
        const bool isItem = item() != nullptr;
        s.focusable = true;
        // Group tiles can hold the cursor but are never reported as selectable or selected.
        s.selectable = isItem;
        s.selected = isItem && pane && pane->selection().contains(m_identity);
        // The cursor alone is not focus: without keyboard focus in the view, no card claims to be
        // focused.
        s.focused = m_view->hasFocus() && pane && pane->selection().cursor() == m_identity;
        s.invisible = !m_view->isVisible();
        // A tile that is partly scrolled out still intersects the viewport and counts as on
        // screen.
        s.offscreen = !m_view->viewport()->rect().intersects(m_view->visualRect(m_view->itemModel()->index(r, 0)));
        if (const FileItem *file = item(); file && file->isFolder)
            s.expandable = true; // opens into the folder
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The result travels as a void pointer, so it must be converted to the action base first.
        // That base lies at another address than the first one, and returning this unconverted
        // would make the caller use the wrong object.
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // ---- Actions ----

    QStringList actionNames() const override
    {
        // An item offers all four actions and a group just the opening one. A card whose row is
        // gone offers none. The names here are the identifiers that doAction compares against.
        if (item())
            return {pressAction(), IconGridAccessible::renameAction(), showMenuAction(), setFocusAction()};
        if (group())
            return {pressAction()};
        return {};
    }

    QString localizedActionName(const QString &name) const override
    {
        if (name == pressAction())
            return QCoreApplication::translate("IconGrid", "Open");
        if (name == IconGridAccessible::renameAction())
            return QCoreApplication::translate("IconGrid", "Rename");
        if (name == setFocusAction())
            return QCoreApplication::translate("IconGrid", "Select");
        // The menu action has no wording of its own here and takes Qt's.
        return QAccessibleActionInterface::localizedActionName(name);
    }

    QString localizedActionDescription(const QString &name) const override
    {
        if (name == pressAction())
            return group() ? QCoreApplication::translate("IconGrid", "Opens the group like a folder") : QCoreApplication::translate("IconGrid", "Opens the item");
        if (name == IconGridAccessible::renameAction())
            return QCoreApplication::translate("IconGrid", "Edits the item's name");
        if (name == showMenuAction())
            return QCoreApplication::translate("IconGrid", "Shows the item's menu");
        if (name == setFocusAction())
            return QCoreApplication::translate("IconGrid", "Selects the item alone");
        return QAccessibleActionInterface::localizedActionDescription(name);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // Handles a group first and returns, so the rename, focus and menu actions have no effect on
    // one. For items, the action is matched by its untranslated name, and an unknown name does
    // nothing.
    void doAction(const QString &name) override
    {
        DirectoryModel *pane = m_view ? m_view->pane() : nullptr;
        if (!pane)
            return;
        if (const FileGroup *g = group()) {
            // A group can be opened only while the pane still groups its items.
            if (name == pressAction() && pane->groupMode() != GroupMode::off) {
                // Copied out before the pane is changed, because the group pointer may not survive
                // a rebuild of the rows.
                const QString id = g->id;
                pane->selection().set({});
                pane->setOpened(OpenedPlace::group(id));
            }
            return;
        }
        const FileItem *found = item();
        if (!found)
            return;
        const FileItem file = *found; // the rows may be rebuilt by what follows
        if (name == pressAction()) {
            // Selecting first leaves the cursor and selection on the item that is being opened.
            pane->selection().select(file.path(), false);
            pane->opening().open(file);
        } else if (name == IconGridAccessible::renameAction()) {
            pane->actions().startRename(file.path());
        } else if (name == setFocusAction()) {
            pane->selection().select(file.path(), false);
            // Selecting is not enough, since the card reports focus only while the view has it.
            m_view->setFocus(Qt::OtherFocusReason);
        } else if (name == showMenuAction()) {
            // Posted: a reader's call returns before the menu runs its own loop.
            const QRect tile = m_view->visualRect(index());
            const QPoint at = tile.center();
            // The event queue takes ownership of the event and deletes it after delivery. It
            // carries the same point twice, in viewport and in screen coordinates, and is marked
            // as coming from the keyboard since no mouse button was pressed.
            QCoreApplication::postEvent(m_view->viewport(),
                                        new QContextMenuEvent(QContextMenuEvent::Keyboard, at,
                                                              m_view->viewport()->mapToGlobal(at)));
        }
    }

private:
    // Becomes null by itself when the view is destroyed, which is why the methods test it before
    // use.
    QPointer<IconGridView> m_view;
    QString m_identity;
};

// A section's heading: the folders' folding heading is a button, the others are headings.
class HeaderAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    HeaderAccessible(IconGridView *view, IconGrid::Section::Kind kind)
        : m_view(view)
        , m_kind(kind)
    {
    }

    IconGridView *view() const { return m_view; }
    IconGrid::Section::Kind kind() const { return m_kind; }

    // Finds the section by its kind, so the heading stays the same object when sections before it
    // come or go. The result is -1 when the view is gone or no section of this kind is laid out,
    // and the other methods treat that as an invalid heading.
    int sectionIndex() const
    {
        if (!m_view)
            return -1;
        const QList<IconGrid::Section> &sections = m_view->gridLayout().sections();
        for (int s = 0; s < sections.size(); ++s)
            if (sections.at(s).kind == m_kind)
                return s;
        return -1;
    }
    // Decides between button and heading: the role, the fold state and the whole action interface
    // follow from it.
    bool folds() const { return m_kind == IconGrid::Section::Kind::folders; }

    bool isValid() const override { return sectionIndex() >= 0; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return windowOf(m_view); }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        const int s = sectionIndex();
        if (s < 0)
            return {};
        const IconGrid::Section &section = m_view->gridLayout().sections().at(s);
        const DirectoryModel *pane = m_view->pane();
        switch (t) {
        case QAccessible::Name:
            // The count follows the title in the user's number format, so a count of 1200 ends the
            // name with ", 1,200" in an English locale.
            return TilePainter::sectionTitle(section, pane ? pane->groupMode() : GroupMode::off)
                + QStringLiteral(", ") + QLocale().toString(section.count);
        case QAccessible::Value:
            // The value tells the present state, while the help text below tells what pressing
            // would do, so the two read as opposites.
            if (folds())
                return section.folded ? QCoreApplication::translate("IconGrid", "Folders folded") : QCoreApplication::translate("IconGrid", "Folders shown");
            return {};
        case QAccessible::Help:
            if (folds())
                return section.folded ? QCoreApplication::translate("IconGrid", "Show the folders") : QCoreApplication::translate("IconGrid", "Fold the folders away");
            return {};
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const int s = sectionIndex();
        return s < 0 ? QRect() : toGlobal(m_view, m_view->headerRect(s));
    }

    QAccessible::Role role() const override { return folds() ? QAccessible::Button : QAccessible::Heading; }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        const int s = sectionIndex();
        if (s < 0) {
            st.invalid = true;
            return st;
        }
        st.invisible = !m_view->isVisible();
        st.offscreen = !m_view->viewport()->rect().intersects(m_view->headerRect(s));
        if (folds()) {
            st.expandable = true;
            st.expanded = !m_view->gridLayout().sections().at(s).folded;
            // Exactly one of expanded and collapsed is set for a folding heading; plain headings
            // set neither.
            st.collapsed = !st.expanded;
        }
        return st;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // A heading that does not fold exposes no action interface, so a reader does not offer it
        // as something to press.
        if (t == QAccessible::ActionInterface && folds())
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return folds() ? QStringList{pressAction()} : QStringList(); }
    QString localizedActionName(const QString &name) const override
    {
        // Borrows the help text, so the label changes with the fold state: "Show the folders"
        // while folded. An invalid heading has no help text and falls back to Qt's label.
        if (name == pressAction() && isValid())
            return text(QAccessible::Help);
        return QAccessibleActionInterface::localizedActionName(name);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        // Flips the pane's own setting, not the flag of the laid-out section; the heading's state
        // follows once the layout does.
        if (name == pressAction() && folds() && m_view && m_view->pane())
            m_view->pane()->setFoldersFolded(!m_view->pane()->foldersFolded());
    }

private:
    QPointer<IconGridView> m_view;
    IconGrid::Section::Kind m_kind;
};

// Returns the grid's interface, which Qt creates if there is none yet. The activity test comes
// first so that nothing is built while no assistive technology is listening.
IconGridAccessible *existingInterface(IconGridView *view)
{
    if (!view || !QAccessible::isActive())
        return nullptr;
    return dynamic_cast<IconGridAccessible *>(QAccessible::queryAccessibleInterface(view));
}

void send(IconGridView *view, QAccessible::Event type, int child)
{
    // In an accessibility event a child of -1 means the object itself, so a row that was not found
    // must be dropped here or the whole grid would be announced.
    if (child < 0)
        return;
    // The event can live on the stack because Qt does not take ownership of it.
    QAccessibleEvent event(view, type);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

}

IconGridAccessible::IconGridAccessible(IconGridView *view)
    : QAccessibleWidget(view, QAccessible::List)
{
}

// Qt's registry owns the cards and headings, so they are removed by id instead of being deleted
// directly. Otherwise they would stay registered after the grid's interface is gone.
IconGridAccessible::~IconGridAccessible()
{
    for (QAccessible::Id id : std::as_const(m_cards))
        QAccessible::deleteAccessibleInterface(id);
    for (QAccessible::Id id : std::as_const(m_headers))
        QAccessible::deleteAccessibleInterface(id);
}

IconGridView *IconGridAccessible::view() const
{
    // The cast holds because the constructor accepts no other kind of widget.
    return static_cast<IconGridView *>(widget());
}

// The identifier of the action, the same in each language; the cards supply the translated label.
QString IconGridAccessible::renameAction()
{
    return QStringLiteral("Rename");
}

QString IconGridAccessible::text(QAccessible::Text t) const
{
    QString text = QAccessibleWidget::text(t);
    // A name set on the widget wins; the folder's name fills in when there is none.
    if (t == QAccessible::Name && text.isEmpty() && view()->pane()) {
        // Named by the folder it shows, as the window is.
        text = ViewAccessibility::folderName(view()->pane()->currentFolder());
    }
    return text;
}

QAccessible::State IconGridAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiSelectable = true;
    return s;
}

// Lists the real widgets among the children, at most two: the scroll bar's container while the bar
// is visible, then the viewport while a name is being edited. They come and go, so indexes after
// the last section are good only for the moment.
QList<QWidget *> IconGridAccessible::widgetChildren() const
{
    QList<QWidget *> widgets;
    IconGridView *grid = view();
    // The scroll bar sits in a container of the scroll area, which is its parent.
    if (QScrollBar *bar = grid->verticalScrollBar(); bar->isVisible())
        widgets.append(bar->parentWidget() ? bar->parentWidget() : bar);
    // The rename field lives on the viewport.
    if (grid->renameField())
        widgets.append(grid->viewport());
    return widgets;
}

// Each section adds one for its heading plus its rows. Sections of 3 and 5 rows with a visible
// scroll bar give 4 + 6 + 1 = 11.
int IconGridAccessible::childCount() const
{
    int count = 0;
    for (const IconGrid::Section &section : view()->gridLayout().sections())
        count += 1 + section.rowCount;
    return count + int(widgetChildren().size());
}

// Walks the sections, taking off what each one uses until the remainder falls inside one. With
// sections of 3 and 5 rows, index 6 loses 4 to the first section, and the remaining 2 is the
// second card of the second section, row 4.
QAccessibleInterface *IconGridAccessible::child(int index) const
{
    if (index < 0)
        return nullptr;
    const QList<IconGrid::Section> &sections = view()->gridLayout().sections();
    int at = index;
    for (int s = 0; s < sections.size(); ++s) {
        if (at == 0)
            return header(s);
        --at;
        if (at < sections.at(s).rowCount)
            return card(sections.at(s).firstRow + at);
        at -= sections.at(s).rowCount;
    }
    // What remains after all sections is a position among the widgets; beyond them there is no
    // child.
    const QList<QWidget *> widgets = widgetChildren();
    return at < widgets.size() ? QAccessible::queryAccessibleInterface(widgets.at(at)) : nullptr;
}

// The heading follows all headings and rows of the sections before it. With 3 rows in the first
// section, the second heading is child 4.
int IconGridAccessible::childIndexOfHeader(int section) const
{
    const QList<IconGrid::Section> &sections = view()->gridLayout().sections();
    if (section < 0 || section >= sections.size())
        return -1;
    int index = 0;
    for (int s = 0; s < section; ++s)
        index += 1 + sections.at(s).rowCount;
    return index;
}

// The reverse of child() for cards: with sections of 3 and 5 rows, row 4 becomes 4 + 1 + (4 - 3) =
// 6. A row that lies in no section gives -1, which send() drops.
int IconGridAccessible::childIndexOfRow(int row) const
{
    const QList<IconGrid::Section> &sections = view()->gridLayout().sections();
    int index = 0;
    for (const IconGrid::Section &section : sections) {
        if (row >= section.firstRow && row < section.firstRow + section.rowCount)
            return index + 1 + (row - section.firstRow);
        index += 1 + section.rowCount;
    }
    return -1;
}

// Must agree with child(), since readers use both to move between siblings. Cards and headings of
// another grid are refused by comparing views.
int IconGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (const auto *c = dynamic_cast<const CardAccessible *>(child))
        return c->view() == view() ? childIndexOfRow(c->row()) : -1;
    if (const auto *h = dynamic_cast<const HeaderAccessible *>(child))
        return h->view() == view() ? childIndexOfHeader(h->sectionIndex()) : -1;
    const QList<QWidget *> widgets = widgetChildren();
    // A child without a QObject becomes a null pointer here, which the list never holds, so it
    // ends as -1.
    const int at = int(widgets.indexOf(qobject_cast<QWidget *>(child->object())));
    if (at < 0)
        return -1;
    int count = 0;
    for (const IconGrid::Section &section : view()->gridLayout().sections())
        count += 1 + section.rowCount;
    return count + at;
}

// Tests from the top layer down: the scroll bar, the rename field, the cards, then the headings. A
// point in an empty gap hits nothing.
QAccessibleInterface *IconGridAccessible::childAt(int x, int y) const
{
    IconGridView *grid = view();
    for (QWidget *w : widgetChildren()) {
        // The viewport is left out because it covers the whole grid and would hide each card while
        // a name is edited.
        if (w != grid->viewport() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(x, y))
            return QAccessible::queryAccessibleInterface(w);
    }
    const QPoint local = grid->viewport()->mapFromGlobal(QPoint(x, y));
    if (!grid->viewport()->rect().contains(local))
        return nullptr;
    // The field covers part of a card. The viewport is returned as the listed child that contains
    // it, and the reader can go down from there.
    if (QWidget *field = grid->renameField(); field && field->geometry().contains(local))
        return QAccessible::queryAccessibleInterface(grid->viewport());
    // The layout is measured in unscrolled content: a point 40 down in a view scrolled by 300 lies
    // at 340.
    const QPointF content(local.x(), local.y() + grid->verticalScrollBar()->value());
    if (const int row = grid->gridLayout().rowAt(content); row >= 0)
        return card(row);
    if (const int section = grid->gridLayout().headerAt(content); section >= 0)
        return header(section);
    return nullptr;
}

// The cursor's card stands for the focus, since keyboard focus itself stays on the view. Without
// focus, a pane or a row for the cursor there is none.
QAccessibleInterface *IconGridAccessible::focusChild() const
{
    IconGridView *grid = view();
    if (!grid->hasFocus() || !grid->pane())
        return nullptr;
    const int row = grid->itemModel()->rowOfPath(grid->pane()->selection().cursor());
    return row >= 0 ? card(row) : nullptr;
}

// Returns the same object for the same identity as long as it stays registered, so a reader's
// reference keeps its meaning while tiles move.
QAccessibleInterface *IconGridAccessible::card(int row) const
{
    IconGridView *grid = view();
    const QString identity = grid->itemModel()->pathOfRow(row);
    if (identity.isEmpty())
        return nullptr;
    // A missing entry yields 0, which is no valid id. An id that Qt no longer knows falls through,
    // and the new card's id replaces it.
    if (const QAccessible::Id id = m_cards.value(identity)) {
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(id))
            return known;
    }
    auto *made = new CardAccessible(grid, identity);
    // Registration hands the card over to Qt; only the id is kept here.
    m_cards.insert(identity, QAccessible::registerAccessibleInterface(made));
    return made;
}

QAccessibleInterface *IconGridAccessible::header(int section) const
{
    IconGridView *grid = view();
    const QList<IconGrid::Section> &sections = grid->gridLayout().sections();
    if (section < 0 || section >= sections.size())
        return nullptr;
    const IconGrid::Section::Kind kind = sections.at(section).kind;
    // Headings are remembered by kind, not by position, as they find their section by kind too.
    if (const QAccessible::Id id = m_headers.value(int(kind))) {
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(id))
            return known;
    }
    auto *made = new HeaderAccessible(grid, kind);
    m_headers.insert(int(kind), QAccessible::registerAccessibleInterface(made));
    return made;
}

// Drops the cards and headings whose row or section is gone. Without this, browsing through
// folders would keep a registered object for each card ever asked for.
void IconGridAccessible::prune()
{
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        QAccessibleInterface *known = QAccessible::accessibleInterface(it.value());
        if (!known || !known->isValid()) {
            if (known)
                QAccessible::deleteAccessibleInterface(it.value());
            // Erasing returns the next entry, so the iterator moves on in just one of the two
            // branches.
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        QAccessibleInterface *known = QAccessible::accessibleInterface(it.value());
        if (!known || !known->isValid()) {
            if (known)
                QAccessible::deleteAccessibleInterface(it.value());
            it = m_headers.erase(it);
        } else {
            ++it;
        }
    }
}

// Compares the selection as it was with the pane's present one, so it must be called after the
// change, with the earlier paths.
void IconGridAccessible::selectionChanged(IconGridView *view, const QSet<QString> &before)
{
    IconGridAccessible *grid = existingInterface(view);
    if (!grid || !view->pane())
        return;
    const QSet<QString> &after = view->pane()->selection().paths();
    QList<std::pair<QString, bool>> changed;
    for (const QString &path : after) {
        // Collecting stops at one more than the limit, which is enough to know that there are too
        // many.
        if (!before.contains(path) && changed.size() <= kAnnouncedCards)
            changed.append({path, true});
    }
    for (const QString &path : before) {
        if (!after.contains(path) && changed.size() <= kAnnouncedCards)
            changed.append({path, false});
    }
    // Past the limit no card is announced singly, which spares the reader a flood of events when a
    // large folder is selected at once.
    if (changed.size() <= kAnnouncedCards) {
        for (const auto &[path, added] : std::as_const(changed))
            send(view, added ? QAccessible::SelectionAdd : QAccessible::SelectionRemove,
                 grid->childIndexOfRow(view->itemModel()->rowOfPath(path)));
    }
    // Sent in either case, so a reader can ask for the selection anew even when no card was named.
    QAccessibleEvent within(view, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&within);
}

// Announces the card under the cursor as focused. A view without keyboard focus stays silent, so
// it does not draw the reader away from where the user is working.
void IconGridAccessible::cursorMoved(IconGridView *view)
{
    IconGridAccessible *grid = existingInterface(view);
    if (!grid || !view->hasFocus() || !view->pane())
        return;
    send(view, QAccessible::Focus, grid->childIndexOfRow(view->itemModel()->rowOfPath(view->pane()->selection().cursor())));
}

void IconGridAccessible::rowsRebuilt(IconGridView *view)
{
    IconGridAccessible *grid = existingInterface(view);
    if (!grid)
        return;
    // Pruned before the announcement, because a reader may ask for the children again as soon as
    // it hears of the new order.
    grid->prune();
    QAccessibleEvent reorder(view, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}
