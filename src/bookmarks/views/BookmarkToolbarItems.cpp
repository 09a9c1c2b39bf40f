/*
 * Two toolbar controls, a row of buttons for the layout and a menu for the sort order. A click
 * does no more than set the value in BookmarksUI; the change signal then runs refresh(), which
 * marks the matching button or menu entry, so a change made elsewhere shows up by the same path.
 * The sort button also paints itself, to place its arrow beside the text.
 */
#include "bookmarks/views/BookmarkToolbarItems.h"

#include "bookmarks/BookmarksUI.h"
#include "platform/Symbols.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QMenu>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

namespace {

struct LayoutLook {
    BookmarksUI::Layout layout;
    const char *symbol;
};

// The order here is the order of the buttons. A layout without an entry gets no button, and
// refresh() then leaves the earlier one checked.
const LayoutLook kLayoutLooks[] = {
    {BookmarksUI::Layout::cards, "square.grid.2x2"},
    {BookmarksUI::Layout::headlines, "text.alignleft"},
    {BookmarksUI::Layout::masonry, "rectangle.3.group"},
    {BookmarksUI::Layout::list, "list.bullet"},
};

}

BookmarkViewPicker::BookmarkViewPicker(BookmarksUI &ui, QWidget *parent)
    : QWidget(parent), m_ui(ui), m_layouts(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("bookmarkView"));
    setAccessibleName(tr("View"));
    setToolTip(tr("Show the links as a grid, as headlines, as masonry or as a list"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_layouts->setExclusive(true);
    for (const LayoutLook &look : kLayoutLooks) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIcon(Symbols::icon(QLatin1String(look.symbol)));
        button->setAccessibleName(BookmarksUI::title(look.layout));
        button->setToolTip(BookmarksUI::title(look.layout));
        row->addWidget(button);
        // The layout's enum value serves as the button's id, so a click and refresh() can convert
        // between the two without a lookup.
        m_layouts->addButton(button, int(look.layout));
    }
    // idClicked comes from a click and not from setChecked(), so refresh() cannot set off another
    // setLayout().
    connect(m_layouts, &QButtonGroup::idClicked, this, [this](int id) { m_ui.setLayout(BookmarksUI::Layout(id)); });
    connect(&m_ui, &BookmarksUI::layoutChanged, this, &BookmarkViewPicker::refresh);
    refresh();
}

// The cast holds because the constructor adds nothing but QToolButtons to the group.
QList<QToolButton *> BookmarkViewPicker::buttons() const
{
    QList<QToolButton *> out;
    for (QAbstractButton *b : m_layouts->buttons())
        out << static_cast<QToolButton *>(b);
    return out;
}

void BookmarkViewPicker::refresh()
{
    if (QAbstractButton *button = m_layouts->button(int(m_ui.layout())))
        button->setChecked(true);
}

BookmarkSortMenu::BookmarkSortMenu(BookmarksUI &ui, QWidget *parent) : QToolButton(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("bookmarkSort"));
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIcon(Symbols::icon(QStringLiteral("arrow.up.arrow.down")));
    auto *menu = new QMenu(this);
    auto *group = new QActionGroup(menu);
    menu->addSection(tr("Sort By"));
    for (BookmarkSort sort : BookmarkSorts::all()) {
        QAction *action = menu->addAction(BookmarkSorts::title(sort));
        action->setCheckable(true);
        action->setData(int(sort));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, sort] { m_ui.setSort(sort); });
    }
    setMenu(menu);
    // As wide as its longest label, with room for the menu's arrow, so the items beside it
    // stay put when the order changes.
    int widest = 0;
    // Each label is set in turn just to measure it. The text left by the last round is replaced by
    // refresh() below.
    for (BookmarkSort sort : BookmarkSorts::all()) {
        setText(tr("Sort: %1").arg(BookmarkSorts::title(sort)));
        widest = std::max(widest, sizeHint().width());
    }
    setFixedWidth(widest + 14);
    connect(&m_ui, &BookmarksUI::sortChanged, this, &BookmarkSortMenu::refresh);
    refresh();
}

// With a button 120 wide and 28 high this is a 9 by 9 square at x 105, y 9, which leaves 6 free at
// the right.
QRect BookmarkSortMenu::arrowRect() const
{
    constexpr int side = 9;
    return QRect(width() - 6 - side, (height() - side) / 2, side, side);
}

void BookmarkSortMenu::paintEvent(QPaintEvent *)
{
    // The style puts a menu button's arrow in its lower corner; here it stands beside the
    // words, on their line.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Without this flag the style draws no arrow of its own, which would otherwise appear as a
    // second one.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    option.rect.setRight(arrowRect().left() - 2);
    // The frame is drawn over the whole button without text or icon, then the label in the
    // narrower rectangle that ends before the arrow. Drawn in one go, the frame would shrink with
    // the label.
    QStyleOptionToolButton frame = option;
    frame.rect = rect();
    frame.text.clear();
    frame.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, frame);
    painter.drawControl(QStyle::CE_ToolButtonLabel, option);
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    painter.drawPixmap(arrowRect(), Symbols::pixmap(QStringLiteral("chevron.down"), arrowRect().width(), ink, devicePixelRatioF()));
}

void BookmarkSortMenu::refresh()
{
    setText(tr("Sort: %1").arg(BookmarkSorts::title(m_ui.sort())));
    setToolTip(tr("Sort the links: %1").arg(BookmarkSorts::title(m_ui.sort())));
    setAccessibleName(text());
    // The section heading is an action of this menu too, but not a checkable one, so it is passed
    // over.
    for (QAction *action : menu()->actions())
        if (action->isCheckable())
            action->setChecked(action->data().toInt() == int(m_ui.sort()));
}
