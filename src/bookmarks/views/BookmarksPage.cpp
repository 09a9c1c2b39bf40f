/*
 * Shows the saved links of one scope in a window: a header, filter chips, then the wall of links
 * or an empty view, with a notice and a picture preview floating above. Changes in the store, in
 * BookmarksUI and in the window all lead to refresh(), which reads the scope and search text from
 * the window, works out the visible links and passes them on. The chips and buttons mostly just
 * set values in BookmarksUI. Scope belongs to the page, while filter, query, sort and layout are
 * shared. The notice and the preview have update methods of their own, both positioned by
 * placeOverlays().
 */
#include "bookmarks/views/BookmarksPage.h"

#include "app/ContentState.h"
#include "bookmarks/BookmarkPictures.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/LinkInbox.h"
#include "bookmarks/views/LinkWall.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/ToastOverlay.h"
#include "platform/Symbols.h"
#include "settings/KeyNames.h"
#include "settings/views/KeyCap.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "settings/views/ReaderHidden.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// The pages alive now, not owned: the constructor adds a page and the destructor removes it, so
// forWindowOf() does not meet a deleted one.
QList<BookmarksPage *> &livePages()
{
    static QList<BookmarksPage *> pages;
    return pages;
}

// The platform's own paste shortcut in its native spelling, so the hints match the keyboard in
// use, for instance Ctrl+V on Windows.
QString pasteKeys()
{
    return QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
}

// The dashed tile an empty page offers for its first link; drawn rather than styled so the
// dashes, the key hint's frame and the caption sit as one piece in either theme.
class EmptyPasteTile : public QAbstractButton {
public:
    explicit EmptyPasteTile(QWidget *parent) : QAbstractButton(parent)
    {
        // Lets Tab reach the tile; paintEvent() shows the focus with a solid accent outline.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedWidth(260);
        setMinimumHeight(252);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setText(BookmarksPage::tr("Paste Link"));
        setAccessibleName(BookmarksPage::tr("Paste Link"));
        setAccessibleDescription(caption());
    }
    QSize sizeHint() const override { return {260, 252}; }
    static QString caption() { return BookmarksPage::tr("Copy a link anywhere, then press %1").arg(pasteKeys()); }

protected:
    // Inset by 0.75, half of the 1.5 wide dashed pen, so the stroke is not cut off at the widget's
    // edge. The same path decides what counts as a hit.
    QPainterPath outline() const
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 14, 14);
        return path;
    }
    // A click in a corner outside the rounded outline does not press the tile.
    bool hitButton(const QPoint &pos) const override { return outline().contains(QPointF(pos)); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ViewColours::primary(this);
        const QColor secondary = ViewColours::secondary(this);
        // Qt measures dashes in pen widths.
        QPen dashes(ViewColours::withAlpha(primary, 0.18), 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        // Six pixels of dash and five of gap, divided by the pen width: 4 and about 3.33 pen
        // widths. A different pen width must be changed in both divisors.
        dashes.setDashPattern({6 / 1.5, 5 / 1.5});
        dashes.setMiterLimit(10);
        if (hasFocus())
            dashes = QPen(ViewColours::accent(), 2);
        p.setPen(dashes);
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline());

        const QFont titleFont = themedFont(13, QFont::DemiBold);
        const QFont smallFont = themedFont(11);
        const QFontMetricsF titleMetrics(titleFont);
        const QFontMetricsF smallMetrics(smallFont);
        const QString keys = pasteKeys();
        // The keys wear the one key look of the program, a cap for each key.
        const QStringList caps = KeyNames::keycapLabels(keys);
        const QSize capRow = KeyCapRow::rowSize(caps, KeyCap::Size::small, 3);
        const double keyWidth = capRow.width();
        const double keyHeight = capRow.height();
        // The title and the key caps share a line as tall as the taller of the two, and each is
        // centred in it.
        const double lineHeight = std::max(titleMetrics.height(), keyHeight);
        // Plus sign, gap, title line, gap, caption. With a title line of 18 and a caption of 14
        // the stack is 68 high, so in a tile of 252 it starts at 126 - 34 = 92.
        const double stackHeight = 20 + 8 + lineHeight + 8 + smallMetrics.height();
        const QRectF inner = QRectF(rect()).adjusted(14, 14, -14, -14);
        double y = inner.center().y() - stackHeight / 2;

        const double cx = inner.center().x();
        p.drawPixmap(QRectF(cx - 10, y, 20, 20).toRect(),
                     Symbols::pixmap(QStringLiteral("plus"), 20, ViewColours::accent(), devicePixelRatioF()));
        y += 20 + 8;

        const QString title = text();
        const double titleWidth = titleMetrics.horizontalAdvance(title);
        // Title, a gap of 6 and the caps are centred as one block: 70 + 6 + 34 = 110 wide starts
        // at 130 - 55 = 75, and the caps follow at 151.
        double x = cx - (titleWidth + 6 + keyWidth) / 2;
        p.setFont(titleFont);
        p.setPen(primary);
        // The extra pixel of width keeps rounding from clipping the last letter.
        p.drawText(QRectF(x, y, titleWidth + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
        x += titleWidth + 6;
        const QRectF keyBox(x, y + (lineHeight - keyHeight) / 2, keyWidth, keyHeight);
        KeyCapRow::paintRow(p, keyBox.topLeft(), caps, KeyCap::Size::small, 3, primary);
        p.setFont(smallFont);
        p.setPen(secondary);
        y += lineHeight + 8;

        // A long translation is shortened to fit the tile; the full sentence stays available as
        // the accessible description.
        p.drawText(QRectF(inner.left(), y, inner.width(), smallMetrics.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                   smallMetrics.elidedText(caption(), Qt::ElideRight, inner.width()));
    }
};


// The toast's capsule. It stays while the pointer rests on it.
class ToastCapsule : public QWidget {
public:
    ToastCapsule(BookmarksUI &ui, QWidget *parent) : QWidget(parent), m_ui(&ui) {}
    // A capsule that goes away under the pointer gets no leave event to count on, so the hold is
    // released here, as it is when the capsule is hidden.
    ~ToastCapsule() override { hold(false); }
    // A new text resizes the capsule: it holds only while the pointer is still on it.
    void recheck()
    {
        if (isVisible())
            hold(rect().contains(mapFromGlobal(QCursor::pos())));
    }

protected:
    void enterEvent(QEnterEvent *) override { hold(true); }
    void leaveEvent(QEvent *) override { hold(false); }
    void hideEvent(QHideEvent *) override { hold(false); }

private:
    // Reports to the shared state with this capsule as the holder, so that holds from several
    // windows can be told apart. The guarded pointer makes this do nothing if BookmarksUI is
    // destroyed first.
    void hold(bool held)
    {
        if (m_ui)
            m_ui->holdToast(this, held);
    }
    QPointer<BookmarksUI> m_ui;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side keeps the outline inside the widget. The radius is half the
        // height, which makes the ends half circles: a capsule 42 high gives 41 and a radius of
        // 20.5.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A change that is not kept shows the error look.
        p.setPen(property("error").toBool() ? QPen(QColor(0xFF, 0x3B, 0x30), 1.5)
                                            : QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.1), 1));
        p.setBrush(palette().color(QPalette::Window));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
};

}

BookmarksPage::BookmarksPage(ContentState &window, QWidget *parent)
    : QWidget(parent), m_window(window), m_ui(BookmarksUI::shared())
{
    livePages().append(this);
    setAccessibleName(tr("Bookmarks"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(28, 24, 28, 0);
    outer->setSpacing(18);

    // Header.
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_symbol = new QLabel(this);
    m_title = new QLabel(this);
    m_title->setFont(themedFont(22, QFont::Bold));
    m_title->setAccessibleName(tr("Page title"));
    titleRow->addWidget(m_symbol);
    titleRow->addWidget(m_title);
    titleRow->addStretch();
    m_count = new QLabel(this);
    m_count->setFont(themedFont(12));
    titles->addLayout(titleRow);
    titles->addWidget(m_count);
    header->addLayout(titles, 1);
    m_hint = new QLabel(tr("%1 pastes a link").arg(pasteKeys()), this);
    m_hint->setFont(themedFont(12));
    header->addWidget(m_hint);

    m_addLink = new QPushButton(Symbols::icon(QStringLiteral("plus"), QColor(Qt::white)), tr("Add Link"), this);
    m_addLink->setDefault(false);
    m_addLink->setAutoDefault(false);
    connect(m_addLink, &QPushButton::clicked, this, [this] {
        // A fresh id for each press, so two requests for the same collection still differ. The
        // collection is looked up at the click, since the page's scope changes during its life.
        m_ui.setAdding(AddLinkRequest{QUuid::createUuid(), pageCollection(), std::nullopt});
    });
    header->addWidget(m_addLink);
    outer->addLayout(header);

    // Kind filters.
    m_filters = new QWidget(this);
    m_filters->setAccessibleName(tr("Filters"));
    auto *filterRow = new QHBoxLayout(m_filters);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->setSpacing(6);
    for (BookmarkFilter filter : BookmarkFilters::all()) {
        // The star is not a kind of link, so a divider sets it apart from the chips before it.
        if (filter == BookmarkFilter::favourites) {
            auto *divider = new QFrame(m_filters);
            divider->setFrameShape(QFrame::VLine);
            divider->setFixedHeight(16);
            filterRow->addSpacing(3);
            filterRow->addWidget(divider);
            filterRow->addSpacing(3);
        }
        auto *chip = new QPushButton(BookmarkFilters::title(filter), m_filters);
        chip->setCheckable(true);
        chip->setFixedHeight(26);
        chip->setFont(themedFont(12, QFont::DemiBold));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setIconSize(QSize(12, 12));
        // A second click on the selected chip keeps it selected.
        connect(chip, &QPushButton::clicked, this, [this, filter] {
            // A click on the checked chip has just unchecked it, and setting the same filter again
            // need not signal a change. The explicit refresh() checks the chip again in either
            // case.
            m_ui.setFilter(filter);
            refresh();
        });
        // Kept in the order of BookmarkFilters::all(); refresh() matches chips to filters by index
        // alone.
        m_filterChips.append(chip);
        filterRow->addWidget(chip);
    }
    filterRow->addStretch();
    outer->addWidget(m_filters);

    m_noMatch = new QLabel(this);
    m_noMatch->setFont(themedFont(13));
    m_noMatch->setContentsMargins(0, 24, 0, 0);
    m_noMatch->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addWidget(m_noMatch);

    m_stack = new QStackedWidget(this);
    m_wall = new LinkWall(m_ui, m_stack);
    m_stack->addWidget(m_wall);
    m_empty = new QWidget(m_stack);
    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setSpacing(14);
    emptyLayout->setContentsMargins(0, 40, 0, 40);
    m_emptySymbol = new QLabel(m_empty);
    ReaderHidden::mark(m_emptySymbol);
    m_emptyTitle = new QLabel(m_empty);
    m_emptyTitle->setFont(themedFont(16, QFont::DemiBold));
    m_emptyLine = new QLabel(m_empty);
    m_emptyLine->setFont(themedFont(13));
    m_emptyPaste = new EmptyPasteTile(m_empty);
    connect(m_emptyPaste, &QAbstractButton::clicked, this, [this] {
        m_ui.setAdding(AddLinkRequest{QUuid::createUuid(), pageCollection(), std::nullopt});
    });
    // The casts are needed because a braced list in a range-for must have elements of one type.
    for (QWidget *w : {static_cast<QWidget *>(m_emptySymbol), static_cast<QWidget *>(m_emptyTitle),
                       static_cast<QWidget *>(m_emptyLine), static_cast<QWidget *>(m_emptyPaste)})
        emptyLayout->addWidget(w, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    m_stack->addWidget(m_empty);
    outer->addWidget(m_stack, 1);
    // With the links hidden (a filter or search that leaves none) the rest keeps to the top.
    outer->addStretch(0);

    // The toast and the list's picture preview float over the page.
    m_toast = new ToastCapsule(m_ui, this);
    m_toast->setAccessibleName(tr("Notice"));
    auto *toastRow = new QHBoxLayout(m_toast);
    toastRow->setContentsMargins(16, 10, 16, 10);
    toastRow->setSpacing(12);
    m_toastText = new QLabel(m_toast);
    m_toastText->setFont(themedFont(13));
    m_toastUndo = new QPushButton(tr("Undo"), m_toast);
    m_toastUndo->setFont(themedFont(12, QFont::DemiBold));
    m_toastUndo->setFixedHeight(22);
    m_toastUndo->setFocusPolicy(Qt::TabFocus); // a click leaves the keyboard where it was
    connect(m_toastUndo, &QPushButton::clicked, this, [this] { m_ui.undoToast(); });
    toastRow->addWidget(m_toastText);
    toastRow->addWidget(m_toastUndo);
    auto *shadow = new QGraphicsDropShadowEffect(m_toast);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 51));
    m_toast->setGraphicsEffect(shadow);
    m_toast->hide();
    // What the window says over every page (an undo of a change made elsewhere, a drive),
    // above the page's own toast so both can be read.
    if (DirectoryModel *pane = m_window.active())
        new ToastOverlay(pane, 72, this);
    m_preview = new QLabel(this);
    // The preview can cover part of the wall. If it took the mouse, the link beneath would lose
    // its hover, the preview would hide, and the two would alternate.
    m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_preview->setFixedSize(280, 168);
    m_preview->hide();

    Bookmarks &store = m_ui.store();
    connect(&store, &Bookmarks::linksChanged, this, &BookmarksPage::refresh);
    connect(&store, &Bookmarks::collectionsChanged, this, &BookmarksPage::refresh);
    // The four signals have the same signature, which is what lets a single loop connect them.
    for (auto signal : {&BookmarksUI::layoutChanged, &BookmarksUI::sortChanged, &BookmarksUI::filterChanged,
                        &BookmarksUI::queryChanged})
        connect(&m_ui, signal, this, &BookmarksPage::refresh);
    connect(&m_ui, &BookmarksUI::toastChanged, this, &BookmarksPage::refreshToast);
    connect(m_wall, &LinkWall::hoveredLinkChanged, this, &BookmarksPage::updatePreview);
    connect(&m_window, &ContentState::stateChanged, this, &BookmarksPage::refresh);
    refresh();
    // A notice may already be up when the page is opened, and no signal will announce it again.
    refreshToast();
}

BookmarksPage::~BookmarksPage()
{
    livePages().removeAll(this);
}

// Finds the page on screen whose window has this pane as its active one. A page that exists but is
// not visible does not count, and null means there is none.
BookmarksPage *BookmarksPage::forWindowOf(const QObject *pane)
{
    for (BookmarksPage *page : livePages()) {
        if (page->m_window.active() == pane && page->isVisible())
            return page;
    }
    return nullptr;
}

// The collection that new links from this page go into. Tags, stars and the other scopes give
// nothing, so such links are added without a collection.
std::optional<QUuid> BookmarksPage::pageCollection() const
{
    if (m_scope.kind == BookmarkScope::Kind::collection)
        return m_scope.collection;
    return std::nullopt;
}

// Undo belongs to the window's active pane, so the stack changes with it and is null when there is
// no pane. It is asked for at each use and not stored.
QUndoStack *BookmarksPage::undoStack() const
{
    DirectoryModel *pane = m_window.active();
    return pane ? pane->actions().undoStack() : nullptr;
}

QList<Bookmark> BookmarksPage::visibleLinks() const
{
    return m_visible.visible(m_ui.store().links(), m_scope, m_ui.filter(), m_ui.query(), m_ui.sort());
}

// A collection that has been deleted while its page is open falls back to the title used for all
// links.
QString BookmarksPage::title() const
{
    if (m_scope.kind == BookmarkScope::Kind::collection) {
        if (const auto c = m_ui.store().collection(m_scope.collection))
            return c->name;
        return BookmarkScope::all().title();
    }
    return m_scope.title();
}

// Returns true even when there was no link to paste: the notice has answered the key press, so the
// caller can treat it as handled.
bool BookmarksPage::pasteFromClipboard()
{
    if (!m_ui.pasteLink(pageCollection(), std::nullopt, undoStack()))
        m_ui.showToast(tr("No link on the clipboard"));
    return true;
}

// Brings the whole page in line with the store, the shared state and the window. It may be called
// at any time and as often as needed, and it ends in one of three views: nothing in the scope,
// nothing left by filter or search, or the wall.
void BookmarksPage::refresh()
{
    // The window may be showing something else, and then the last scope and the shared query are
    // left alone.
    const auto page = m_window.panes().page();
    if (page && page->kind == PanesPage::Kind::bookmarks) {
        // Moving to another scope drops the filter, so it does not hide links in a place where it
        // was not chosen. The first scope a page learns is no move, so a new page keeps the filter
        // in force.
        if (m_scopeKnown && !(page->scope == m_scope) && m_ui.filter() != BookmarkFilter::all)
            m_ui.setFilter(BookmarkFilter::all);
        m_scope = page->scope;
        m_scopeKnown = true;
        m_ui.setQuery(m_window.searchFieldText());
    }
    // Counts the scope before filter and search, which tells an empty collection from one where
    // nothing matches. With 12 links and no videos, the Videos filter gives 12 here and 0 in
    // shown.
    const QList<Bookmark> inScope = BookmarkQueries::inScope(m_ui.store().links(), m_scope);
    // Through the page's memo: a keystroke looks only through what the one before kept, and a
    // store of thousands is sorted once per change of order, not at every key.
    const QList<Bookmark> shown = visibleLinks();
    refreshHeader(int(shown.size()), int(inScope.size()));
    // The chips go away with an empty scope but stay when a filter leaves nothing, as they are
    // then the way back.
    m_filters->setVisible(!inScope.isEmpty());
    for (int i = 0; i < m_filterChips.size(); ++i) {
        const bool selected = BookmarkFilters::all().at(i) == m_ui.filter();
        QPushButton *chip = m_filterChips.at(i);
        chip->setChecked(selected);
        const QColor accent = ViewColours::accentFill();
        const QColor onAccent = ThemePalette::current().onAccent.color();
        const QString look = selected ? QStringLiteral("QPushButton{border:none;border-radius:13px;padding:0 11px;background:%1;color:%2;}")
                                            .arg(accent.name(), onAccent.name())
                                      : QStringLiteral("QPushButton{border:none;border-radius:13px;padding:0 11px;background:rgba(128,128,128,18);}");
        // A style sheet set again is parsed and the chip polished again, at every keystroke.
        if (chip->styleSheet() != look)
            chip->setStyleSheet(look);
        // The symbol takes the chip's own foreground: white on the accent, else the text's colour.
        const BookmarkFilter filter = BookmarkFilters::all().at(i);
        QString symbol = BookmarkFilters::symbol(filter);
        if (filter == BookmarkFilter::favourites && selected)
            symbol = QStringLiteral("star.fill");
        if (!symbol.isEmpty())
            chip->setIcon(Symbols::icon(symbol, selected ? onAccent : ViewColours::primary(this)));
    }
    // Nothing saved in this scope: the empty view replaces the wall, with a title and advice
    // chosen by the kind of scope. The symbol and the line start with general values, and a case
    // sets them only where it differs.
    if (inScope.isEmpty()) {
        m_noMatch->hide();
        // A filter that left nothing may have hidden the stack.
        m_stack->show();
        m_stack->setCurrentWidget(m_empty);
        QString symbol = QStringLiteral("bookmark");
        QString title;
        QString line = tr("Copy a link anywhere, then press %1 here, or click Add Link.").arg(pasteKeys());
        switch (m_scope.kind) {
        case BookmarkScope::Kind::collection: title = tr("No links in “%1” yet").arg(this->title()); break;
        case BookmarkScope::Kind::tag:
            title = tr("No links tagged #%1").arg(m_scope.tag);
            line = tr("Right-click a link › Tags… to tag it.");
            break;
        case BookmarkScope::Kind::all: title = tr("No links yet"); break;
        case BookmarkScope::Kind::unsorted:
            symbol = QStringLiteral("tray");
            title = tr("Every link is in a collection");
            line = tr("Links you save outside a collection show here.");
            break;
        case BookmarkScope::Kind::favourites:
            symbol = QStringLiteral("star");
            title = tr("No starred links yet");
            line = tr("Click a link's star, or right-click it › Star.");
            break;
        }
        // Shows the collection's own symbol; if the collection no longer exists, the bookmark set
        // above stays.
        if (m_scope.kind == BookmarkScope::Kind::collection)
            if (const auto c = m_ui.store().collection(m_scope.collection))
                symbol = c->shownSymbol();
        m_emptySymbol->setPixmap(Symbols::pixmap(symbol, 34, ViewColours::secondary(this), devicePixelRatioF()));
        m_emptyTitle->setText(title);
        m_emptyLine->setText(line);
        // The tile opens Add Link with pageCollection(), which can carry a collection but not a
        // tag or a star, so it is offered just for all links and for a collection.
        m_emptyPaste->setVisible(m_scope.kind == BookmarkScope::Kind::all || m_scope.kind == BookmarkScope::Kind::collection);
        // Emptied as well, although hidden: changeEvent() takes the header's count from the wall.
        m_wall->setLinks({}, pageCollection());
        return;
    }
    if (shown.isEmpty()) {
        // Indexed by the filter's enum value, so the lines must keep the order of the enum, and a
        // new filter needs a line here. The strings are only marked for translation and are
        // translated on use.
        static const char *const kEmptyFilter[] = {
            QT_TR_NOOP("No links here."), QT_TR_NOOP("No articles here."), QT_TR_NOOP("No videos here."),
            QT_TR_NOOP("No images here."), QT_TR_NOOP("No files here."), QT_TR_NOOP("No starred links here.")};
        // A search text takes precedence: with both a query and a filter set, the message names
        // the query.
        m_noMatch->setText(!m_ui.query().isEmpty() ? tr("No links match “%1”.").arg(m_ui.query())
                                                   : tr(kEmptyFilter[int(m_ui.filter())]));
        m_noMatch->show();
    } else {
        m_noMatch->hide();
    }
    m_stack->setCurrentWidget(m_wall);
    // Hidden when nothing matches, so its stretch no longer takes up the height and the message
    // stays directly below the chips.
    m_stack->setVisible(!shown.isEmpty());
    // Handed over at each refresh because the active pane, and its stack with it, may have
    // changed.
    m_wall->setUndoStack(undoStack());
    m_wall->setLinks(shown, pageCollection());
    // The layout may have changed or the hovered link may be gone, and the preview depends on
    // both.
    updatePreview();
}

void BookmarksPage::refreshHeader(int shown, int inScope)
{
    Q_UNUSED(inScope);
    // Stays empty for all links and for a collection that no longer exists; the symbol's label is
    // then hidden and takes no room before the title.
    std::optional<QString> symbol;
    switch (m_scope.kind) {
    case BookmarkScope::Kind::collection:
        if (const auto c = m_ui.store().collection(m_scope.collection))
            symbol = c->shownSymbol();
        break;
    case BookmarkScope::Kind::tag: symbol = QStringLiteral("bookmark"); break;
    case BookmarkScope::Kind::unsorted: symbol = QStringLiteral("tray"); break;
    case BookmarkScope::Kind::favourites: symbol = QStringLiteral("star"); break;
    case BookmarkScope::Kind::all: break;
    }
    m_symbol->setVisible(bool(symbol));
    if (symbol)
        m_symbol->setPixmap(Symbols::pixmap(*symbol, 18, ThemePalette::current().sidebarIcon.color(), devicePixelRatioF()));
    m_title->setText(title());
    // The number after filter and search, not the size of the scope. Zero takes the plural form,
    // "0 links".
    m_count->setText(shown == 1 ? tr("1 link") : tr("%1 links").arg(shown));
    const QColor accent = ViewColours::accentFill();
    m_addLink->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:6px;padding:5px 12px;}")
                                 .arg(accent.name(), ThemePalette::current().onAccent.color().name()));
    // Set from the current theme on each call, which is how the quiet labels follow a change
    // between light and dark.
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, ViewColours::secondary(this));
    m_count->setPalette(secondary);
    m_hint->setPalette(secondary);
    m_noMatch->setPalette(secondary);
    m_emptyLine->setPalette(secondary);
}

void BookmarksPage::refreshToast()
{
    const auto &toast = m_ui.toast();
    m_toast->setVisible(bool(toast));
    if (!toast)
        return;
    m_toastText->setText(toast->text);
    m_toast->setProperty("error", toast->isError);
    // One button serves both directions: it offers Undo while there is something to undo,
    // otherwise Redo, and disappears when the notice has neither.
    m_toastUndo->setVisible(toast->undo || toast->redo);
    m_toastUndo->setText(toast->undo ? tr("Undo") : tr("Redo", "The toast's button that makes an undone change again"));
    const QColor accent = ViewColours::accentFill();
    m_toastUndo->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:11px;padding:0 10px;}")
                                   .arg(accent.name(), ThemePalette::current().onAccent.color().name()));
    // The order matters: the capsule takes the size of its new text, is moved to fit, and only
    // then checks the pointer, because a shorter text may have left the pointer outside.
    m_toast->adjustSize();
    placeOverlays();
    m_toast->raise();
    static_cast<ToastCapsule *>(m_toast)->recheck();
}

void BookmarksPage::placeOverlays()
{
    // Shown to the page, even before the page is on screen: a toast still up when the page
    // opens must follow its first size.
    if (!m_toast->isHidden()) {
        const QSize size = m_toast->sizeHint();
        // Centred, 18 above the lower edge: in a page of 800 by 600 a capsule of 300 by 42 goes to
        // x 250, y 540.
        m_toast->setGeometry((width() - size.width()) / 2, height() - size.height() - 18, size.width(), size.height());
    }
    // In the lower right corner, 24 from both edges; the same page puts it at x 496, y 408.
    m_preview->move(width() - m_preview->width() - 24, height() - m_preview->height() - 24);
}

// Shows the hovered link's picture, in the list layout only. It hides the preview if no link is
// hovered, the link has no picture, or the picture is not at hand yet.
void BookmarksPage::updatePreview()
{
    const auto id = m_ui.layout() == BookmarksUI::Layout::list ? m_wall->hoveredLink() : std::nullopt;
    const auto link = id ? m_ui.store().link(*id) : std::nullopt;
    std::optional<QImage> image;
    // The callback runs this method from the start and so asks again which link is hovered. A
    // picture that arrives after the pointer has moved on is not shown for the wrong link.
    if (link && link->hasPicture)
        image = BookmarkPictures::shared().cached(false, link->id, this, [this] { updatePreview(); });
    if (!image) {
        m_preview->hide();
        return;
    }
    // The pixmap is made in device pixels, 560 by 336 at a ratio of 2, and then told its ratio, so
    // the drawing below can use the label's 280 by 168 and still come out sharp.
    const QSize size = m_preview->size() * devicePixelRatioF();
    QPixmap pixmap(size);
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(QPointF(0, 0), QSizeF(m_preview->size()));
    QPainterPath clip;
    clip.addRoundedRect(r, 12, 12);
    p.setClipPath(clip);
    // Scaled to cover the frame and centred, with the overflow clipped. A square picture becomes
    // 280 by 280, losing 56 at the top and 56 at the bottom.
    const QSizeF filled = QSizeF(image->size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF(r.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), *image);
    // The border is drawn without the clip, which would otherwise cut into its antialiased edge.
    p.setClipping(false);
    p.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.12), 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // The painter has to let go of the pixmap before the label takes it.
    p.end();
    m_preview->setPixmap(pixmap);
    placeOverlays();
    m_preview->show();
    m_preview->raise();
}

void BookmarksPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The floating parts are in no layout, so they would stay behind when the page changes size.
    placeOverlays();
}

void BookmarksPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The header's colours are set by hand and do not follow a theme change by themselves. The
    // count comes from the links the wall already holds, so nothing is filtered or sorted again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshHeader(int(m_wall->links().size()), 0);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_preview->hide(); // a sheet or another window took over; the pointer is no longer here
}
