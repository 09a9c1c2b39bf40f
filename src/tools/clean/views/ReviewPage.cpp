#include "tools/clean/views/ReviewPage.h"

#include "platform/DesktopEntry.h"
#include "platform/PathText.h"
#include "platform/PlatformWords.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/views/CleanLook.h"

#include <QDir>
#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

using BrushUp::ReviewLine;

namespace {

constexpr int kReviewPageCardGap = 14;
constexpr int kReviewPageHeadHeight = 58;
constexpr int kReviewPageRowHeight = 48;
constexpr int kReviewPageHeadingHeight = 56;
constexpr int kReviewPageNoteHeight = 36;
constexpr int kReviewPageTickSide = 17;
constexpr int kReviewPageButtonSide = 22;
constexpr int kReviewPageSizeColumn = 86;
constexpr double kReviewPageCardRadius = 14;

QString reviewText(const char *text, const char *comment = nullptr)
{
    return PlatformWords::adapt(QCoreApplication::translate("SmartClean", text, comment));
}

bool reviewPageKindListsFolders(BrushUp::Kind kind)
{
    return kind == BrushUp::Kind::developerCaches || kind == BrushUp::Kind::leftovers;
}

// The icon of an application's entry, read once per entry.
QIcon reviewPageEntryIcon(const QString &path)
{
    static QHash<QString, QIcon> icons;
    const auto found = icons.constFind(path);
    if (found != icons.constEnd())
        return *found;
    QIcon icon;
    if (path.endsWith(QLatin1String(".desktop"))) {
        if (const std::optional<DesktopEntry> entry = DesktopEntry::load(path, QString()); entry && !entry->icon.isEmpty())
            icon = QDir::isAbsolutePath(entry->icon) ? QIcon(entry->icon) : QIcon::fromTheme(entry->icon);
    }
    if (icon.isNull())
        icon = SystemFolderIcon::fileIconForName(BrushUp::lastComponent(path));
    icons.insert(path, icon);
    return icon;
}

void reviewPagePaintTickBox(QPainter *painter, const QRectF &box, ReviewListModel::Tick tick, const ReviewLook &look)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool filled = tick == ReviewListModel::Tick::on || tick == ReviewListModel::Tick::some;
    const QRectF shape = box.adjusted(0.75, 0.75, -0.75, -0.75);
    painter->setPen(QPen(filled ? look.accent : look.tickStroke, 1.5));
    painter->setBrush(filled ? look.accent : Qt::transparent);
    painter->drawRoundedRect(shape, 4.5, 4.5);
    if (filled)
        painter->drawPixmap(QPointF(box.center().x() - 5, box.center().y() - 5),
                            tick == ReviewListModel::Tick::on ? look.checkmark : look.minus);
    painter->restore();
}

// The rectangle of a card's part inside a line: below the gap of a card's first line.
QRect reviewPageCardRect(const ReviewLine &line, const QRect &rect, bool firstLine)
{
    Q_UNUSED(firstLine);
    return rect.adjusted(0, line.firstOfCard ? kReviewPageCardGap : 0, 0, 0);
}

struct ReviewHeadSpots {
    QRectF tick, icon, text, count, size, chevron;
};

ReviewHeadSpots reviewPageHeadSpots(const QRect &card, bool hasTick)
{
    ReviewHeadSpots spots;
    const double mid = card.center().y() + 0.5;
    double x = card.left() + 16;
    if (hasTick) {
        spots.tick = QRectF(x, mid - kReviewPageTickSide / 2.0, kReviewPageTickSide, kReviewPageTickSide);
        x += kReviewPageTickSide + 12;
    }
    spots.icon = QRectF(x, mid - 17, 34, 34);
    x += 34 + 12;
    spots.chevron = QRectF(card.right() - 16 - kReviewPageButtonSide, mid - kReviewPageButtonSide / 2.0, kReviewPageButtonSide, kReviewPageButtonSide);
    spots.size = QRectF(spots.chevron.left() - 12 - kReviewPageSizeColumn, card.top(), kReviewPageSizeColumn, card.height());
    spots.count = QRectF(spots.size.left() - 12 - 90, card.top(), 90, card.height());
    spots.text = QRectF(x, card.top() + 10, std::max(0.0, spots.count.left() - 8 - x), card.height() - 20);
    return spots;
}

struct ReviewRowSpots {
    QRectF tick, icon, text, note, size, peek, reveal;
};

ReviewRowSpots reviewPageRowSpots(const QRect &card, bool inGroup)
{
    ReviewRowSpots spots;
    const double mid = card.center().y() + 0.5;
    double x = card.left() + (inGroup ? 62 : 16);
    spots.tick = QRectF(x, mid - kReviewPageTickSide / 2.0, kReviewPageTickSide, kReviewPageTickSide);
    x += kReviewPageTickSide + 12;
    if (!inGroup) {
        spots.icon = QRectF(x, mid - 12, 24, 24);
        x += 24 + 12;
    }
    spots.reveal = QRectF(card.right() - 14 - kReviewPageButtonSide, mid - kReviewPageButtonSide / 2.0, kReviewPageButtonSide, kReviewPageButtonSide);
    spots.peek = QRectF(spots.reveal.left() - 12 - kReviewPageButtonSide, spots.reveal.top(), kReviewPageButtonSide, kReviewPageButtonSide);
    spots.size = QRectF(spots.peek.left() - 12 - kReviewPageSizeColumn, card.top(), kReviewPageSizeColumn, card.height());
    spots.note = QRectF(spots.size.left() - 12, card.top(), 0, card.height()); // width set by the note's text
    spots.text = QRectF(x, card.top() + 8, std::max(0.0, spots.size.left() - 12 - x), card.height() - 16);
    return spots;
}

}

// ---- Page

ReviewPage::ReviewPage(BrushUpModel &model, BrushUp::Kind kind, Reveal reveal, QWidget *parent)
    : QWidget(parent), m_model(model), m_kind(kind), m_reveal(std::move(reveal))
{
    setObjectName(QStringLiteral("reviewPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 28, 32, 0);
    column->setSpacing(0);
    m_header = new ReviewHeader(model, kind, this);
    column->addWidget(m_header);

    m_lines = new ReviewListModel(model, kind, this);
    m_lines->isOpen = [this](const QString &id, bool aside) { return isOpen(id, aside); };
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("reviewList"));
    m_list->setAccessibleName(BrushUp::fullTitle(kind));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(24);
    m_list->verticalScrollBar()->setAccessibleName(reviewText("Scroll the review", "Smart Clean: spoken name of a review page's scroll bar"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(false);
    // Thousands of lines are laid out a batch a turn, so no turn of the event loop waits
    // for all of them.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(400);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setModel(m_lines);
    m_delegate = new ReviewDelegate(this);
    m_delegate->refreshLook(m_list->viewport());
    m_list->setItemDelegate(m_delegate);
    m_list->viewport()->installEventFilter(this);
    column->addWidget(m_list, 1);
    m_lines->onCardTicked = [this](const QString &id, bool aside) { setOpen(id, aside, true); };

    // Space ticks the current line (through the delegate); Return opens or folds a card.
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) {
        const ReviewLine &line = m_lines->line(index.row());
        if (line.type != ReviewLine::Type::head)
            return;
        const QString id = m_lines->layout().cardOf(line).id;
        setOpen(id, line.aside, !isOpen(id, line.aside));
    });
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_list->indexAt(at);
        if (!index.isValid())
            return;
        const ReviewLine &line = m_lines->line(index.row());
        if (line.type != ReviewLine::Type::row)
            return;
        const BrushUp::ReviewRow &row = m_lines->layout().cardOf(line).rows.at(line.row);
        QMenu menu(this);
        const bool ticked = m_model.isTicked(row.item.url, m_kind);
        menu.addAction(ticked ? reviewText("Untick") : reviewText("Tick"), this, [this, index] { m_lines->toggle(index.row()); });
        menu.addAction(reviewText("Quick Look"), this, [this, url = row.item.url] { m_model.setQuickLookURL(url); });
        menu.addAction(reviewText("Show in Finder"), this, [this, url = row.item.url] { this->reveal(url); });
        menu.exec(m_list->viewport()->mapToGlobal(at));
    });

    // A move changes the suggestions several times in one turn: the page is laid out once.
    auto later = [this] {
        if (m_rebuildQueued)
            return;
        m_rebuildQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_rebuildQueued = false;
            rebuild();
        }, Qt::QueuedConnection);
    };
    connect(&model, &BrushUpModel::suggestionsChanged, this, later);
    connect(&model, &BrushUpModel::copiesNotListedChanged, this, later);
    connect(&model, &BrushUpModel::tickedChanged, this, [this] {
        m_lines->ticksChanged();
        m_header->refresh();
    });
    connect(&model, &BrushUpModel::lastCopiesChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    connect(&model, &BrushUpModel::keptPathsChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    rebuild();
}

bool ReviewPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == m_list->viewport())
        m_delegate->refreshLook(m_list->viewport());
    return QWidget::eventFilter(watched, event);
}

bool ReviewPage::isOpen(const QString &cardId, bool aside) const
{
    return aside ? m_openedAside.contains(cardId) : !m_folded.contains(cardId);
}

void ReviewPage::setOpen(const QString &cardId, bool aside, bool open)
{
    if (isOpen(cardId, aside) == open)
        return;
    if (aside) {
        if (open)
            m_openedAside.insert(cardId);
        else
            m_openedAside.remove(cardId);
    } else {
        if (open)
            m_folded.remove(cardId);
        else
            m_folded.insert(cardId);
    }
    rebuild();
}

void ReviewPage::tickTheseToo()
{
    const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(m_kind);
    if (!suggestion)
        return;
    m_model.tickAside(*suggestion);
    for (const BrushUp::ReviewCard &card : m_lines->layout().asideCards)
        m_openedAside.insert(card.id);
    rebuild();
}

void ReviewPage::reveal(const QString &path) const
{
    if (m_reveal)
        m_reveal(path);
}

void ReviewPage::rebuild()
{
    const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(m_kind);
    const int scroll = m_list->verticalScrollBar()->value();
    const QModelIndex current = m_list->currentIndex();
    m_lines->setLayout(suggestion ? BrushUp::ReviewLayout::make(*suggestion, m_folded, m_openedAside, m_model.copiesNotListed())
                                  : BrushUp::ReviewLayout());
    if (current.isValid() && current.row() < m_lines->rowCount())
        m_list->setCurrentIndex(m_lines->index(current.row()));
    m_list->verticalScrollBar()->setValue(scroll);
    m_header->refresh();
    placeHeadingWidget();
}

void ReviewPage::placeHeadingWidget()
{
    int headingRow = -1;
    for (int i = 0; i < m_lines->rowCount(); ++i)
        if (m_lines->line(i).type == ReviewLine::Type::asideHeading)
            headingRow = i;
    if (headingRow < 0) {
        m_heading = nullptr;
        m_tickTheseToo = nullptr;
        return;
    }
    // The one line with real controls: the held-apart heading and its Tick These Too.
    auto *heading = new QWidget;
    heading->setObjectName(QStringLiteral("asideHeading"));
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 12 + kReviewPageCardGap, 0, 0);
    row->setSpacing(10);
    row->addWidget(new CleanLook::SafetyLabel(false, heading));
    auto *title = new QLabel(BrushUp::asideHeading(m_kind), heading);
    title->setFont(themeWeight(themedFont(TextStyle::body), QFont::DemiBold));
    row->addWidget(title);
    auto *line = new QLabel(BrushUp::asideLine(m_kind), heading);
    line->setForegroundRole(QPalette::PlaceholderText);
    line->setMinimumWidth(40);
    row->addWidget(line, 1);
    m_tickTheseToo = new QPushButton(reviewText("Tick These Too", "Smart Clean: ticks what a review page holds apart"), heading);
    m_tickTheseToo->setObjectName(QStringLiteral("tickTheseToo"));
    m_tickTheseToo->setToolTip(reviewText("Ticks what's held apart and opens it, so you see each one before anything moves"));
    connect(m_tickTheseToo, &QPushButton::clicked, this, &ReviewPage::tickTheseToo);
    row->addWidget(m_tickTheseToo);
    m_list->setIndexWidget(m_lines->index(headingRow), heading);
    m_heading = heading;
}

// ---- Header

ReviewHeader::ReviewHeader(BrushUpModel &model, BrushUp::Kind kind, QWidget *parent)
    : QWidget(parent), m_model(model), m_kind(kind)
{
    setObjectName(QStringLiteral("reviewHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_back = new QPushButton(reviewText("\u2039 All suggestions", "Smart Clean: goes back from a review page"), this);
    m_back->setObjectName(QStringLiteral("allSuggestions"));
    m_back->setFlat(true);
    m_back->setCursor(Qt::PointingHandCursor);
    QPalette backColours = m_back->palette();
    backColours.setColor(QPalette::ButtonText, ThemePalette::current().accent.color());
    m_back->setPalette(backColours);
    connect(m_back, &QPushButton::clicked, this, [this] { m_model.setReviewing(std::nullopt); });
    column->addWidget(m_back, 0, Qt::AlignLeft);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(16);
    auto *tile = new QLabel(this);
    tile->setPixmap(CleanLook::kindIcon(kind, 52, devicePixelRatioF()));
    tile->setFixedSize(52, 52);
    tile->setAccessibleName(BrushUp::shortName(kind));
    tile->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(tile);
    auto *titleColumn = new QVBoxLayout;
    titleColumn->setSpacing(4);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(10);
    m_title = new QLabel(BrushUp::fullTitle(kind), this);
    m_title->setFont(CleanLook::font(20, QFont::Bold));
    titleLine->addWidget(m_title);
    titleLine->addWidget(new CleanLook::SafetyLabel(BrushUp::isSafe(kind), this));
    titleLine->addStretch(1);
    titleColumn->addLayout(titleLine);
    m_why = new QLabel(BrushUp::why(kind), this);
    m_why->setWordWrap(true);
    m_why->setForegroundRole(QPalette::PlaceholderText);
    titleColumn->addWidget(m_why);
    titleRow->addLayout(titleColumn, 1);
    column->addLayout(titleRow);
    column->addSpacing(8 - 14 + 14);

    auto *tickRow = new QHBoxLayout;
    tickRow->setSpacing(10);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("reviewSummary"));
    QFont summaryFont = themeWeight(themedFont(TextStyle::body), QFont::DemiBold);
    m_summary->setFont(summaryFont);
    tickRow->addWidget(m_summary);
    auto *biggest = new QLabel(reviewText("Biggest first", "Smart Clean: cards and rows of a review come biggest first"), this);
    biggest->setForegroundRole(QPalette::PlaceholderText);
    tickRow->addWidget(biggest);
    tickRow->addStretch(1);
    m_tick = new QPushButton(this);
    m_tick->setObjectName(QStringLiteral("tickSuggested"));
    connect(m_tick, &QPushButton::clicked, this, [this] {
        if (const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(m_kind))
            m_model.tickAll(*suggestion);
    });
    tickRow->addWidget(m_tick);
    m_untick = new QPushButton(reviewText("Untick all", "Smart Clean: unticks every item of a review page"), this);
    m_untick->setObjectName(QStringLiteral("untickAll"));
    connect(m_untick, &QPushButton::clicked, this, [this] {
        if (const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(m_kind))
            m_model.setTicked(suggestion->items, false, m_kind);
    });
    tickRow->addWidget(m_untick);
    column->addLayout(tickRow);
    column->addSpacing(4);
    refresh();
}

void ReviewHeader::refresh()
{
    const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(m_kind);
    const QList<BrushUp::Item> items = suggestion ? suggestion->items : QList<BrushUp::Item>();
    qint64 suggested = 0;
    bool anyTicked = false;
    for (const BrushUp::Item &item : items) {
        if (!item.isAside)
            ++suggested;
        anyTicked = anyTicked || m_model.isTicked(item.url, m_kind);
    }
    m_summary->setText(BrushUp::reviewFirstLine(m_kind, items));
    m_tick->setText(BrushUp::tickButtonTitle(m_kind, suggested, items.size()));
    m_tick->setEnabled(suggested > 0);
    m_tick->setToolTip(BrushUp::tickButtonHelp(suggested));
    // With nothing ticked the button would do nothing.
    m_untick->setEnabled(anyTicked);
}

// ---- Bar

ReviewBar::ReviewBar(BrushUpModel &model, BrushUp::Kind kind, QWidget *parent)
    : QWidget(parent), m_model(model), m_kind(kind)
{
    setObjectName(QStringLiteral("reviewBar"));
    setAutoFillBackground(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(32, 12, 32, 12);
    row->setSpacing(14);
    m_tally = new QLabel(this);
    m_tally->setObjectName(QStringLiteral("reviewTally"));
    m_tally->setFont(CleanLook::monoDigits(14, QFont::DemiBold));
    row->addWidget(m_tally);
    m_heldApart = new QLabel(this);
    m_heldApart->setObjectName(QStringLiteral("reviewHeldApart"));
    row->addWidget(m_heldApart);
    m_left = new QLabel(this);
    m_left->setObjectName(QStringLiteral("reviewLeft"));
    m_left->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_left);
    row->addStretch(1);
    m_move = new QPushButton(this);
    m_move->setObjectName(QStringLiteral("moveToTrash"));
    m_move->setDefault(true);
    m_move->setMinimumHeight(32);
    connect(m_move, &QPushButton::clicked, this, [this] { m_model.moveTickedToTrash(m_kind); });
    row->addWidget(m_move);
    for (auto signal : {&BrushUpModel::tickedChanged, &BrushUpModel::suggestionsChanged, &BrushUpModel::searchingChanged,
                        &BrushUpModel::movingChanged})
        connect(&model, signal, this, &ReviewBar::refresh);
    refresh();
}

void ReviewBar::refresh()
{
    const std::optional<BrushUp::Suggestion> suggestion = m_model.suggestion(m_kind);
    qint64 n = 0;
    qint64 bytes = 0;
    qint64 apart = 0;
    qint64 total = 0;
    if (suggestion) {
        const QSet<QString> ticked = m_model.ticked().value(m_kind);
        total = suggestion->items.size();
        for (const BrushUp::Item &item : suggestion->items) {
            if (!ticked.contains(item.url))
                continue;
            ++n;
            bytes += item.bytes;
            if (item.isAside)
                ++apart;
        }
    }
    const qint64 left = total - n;
    m_tally->setText(BrushUp::tickedLine(n, bytes));
    m_heldApart->setVisible(apart > 0);
    m_heldApart->setText(BrushUp::heldApartLine(apart));
    QPalette amber = m_heldApart->palette();
    amber.setColor(QPalette::WindowText, CleanLook::cautionAmber());
    m_heldApart->setPalette(amber);
    m_left->setVisible(n > 0 && left > 0);
    m_left->setText(BrushUp::leftLine(left));
    m_move->setText(BrushUp::moveButtonTitle(n));
    const bool busy = m_model.isSearching() || m_model.isMoving();
    m_move->setEnabled(n > 0 && !busy);
    m_move->setToolTip(m_model.isSearching() ? reviewText("Still looking: wait for the search to finish")
                                              : reviewText("Move the ticked items to the Trash; Undo puts them back"));
}

void ReviewBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(rect(), CleanLook::primary(this, 0.03));
    painter.fillRect(QRect(0, 0, width(), 1), CleanLook::primary(this, 0.12));
}

// ---- List model

ReviewListModel::ReviewListModel(BrushUpModel &model, BrushUp::Kind kind, QObject *parent)
    : QAbstractListModel(parent), m_model(model), m_kind(kind)
{
}

void ReviewListModel::setLayout(BrushUp::ReviewLayout layout)
{
    beginResetModel();
    m_layout = std::move(layout);
    endResetModel();
}

int ReviewListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_layout.lines.size());
}

ReviewListModel::Tick ReviewListModel::tickOf(int row) const
{
    const ReviewLine &l = m_layout.lines.at(row);
    if (l.type == ReviewLine::Type::row) {
        const BrushUp::ReviewRow &r = m_layout.cardOf(l).rows.at(l.row);
        return m_model.isTicked(r.item.url, m_kind) ? Tick::on : Tick::off;
    }
    if (l.type == ReviewLine::Type::head) {
        if (m_kind == BrushUp::Kind::duplicates)
            return Tick::none; // copies are ticked one by one
        const BrushUp::ReviewCard &card = m_layout.cardOf(l);
        qsizetype ticked = 0;
        for (const BrushUp::ReviewRow &r : card.rows)
            if (m_model.isTicked(r.item.url, m_kind))
                ++ticked;
        return ticked == 0 ? Tick::off : ticked == card.rows.size() ? Tick::on : Tick::some;
    }
    return Tick::none;
}

void ReviewListModel::toggle(int row)
{
    const ReviewLine &l = m_layout.lines.at(row);
    const Tick tick = tickOf(row);
    if (tick == Tick::none)
        return;
    if (l.type == ReviewLine::Type::row) {
        const BrushUp::ReviewRow &r = m_layout.cardOf(l).rows.at(l.row);
        m_model.setTicked({r.item}, tick == Tick::off, m_kind);
        return;
    }
    const BrushUp::ReviewCard card = m_layout.cardOf(l);
    QList<BrushUp::Item> items;
    for (const BrushUp::ReviewRow &r : card.rows)
        items.append(r.item);
    const bool on = tick != Tick::on;
    m_model.setTicked(items, on, m_kind);
    if (on && onCardTicked)
        onCardTicked(card.id, l.aside);
}

void ReviewListModel::ticksChanged()
{
    if (!m_layout.lines.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_layout.lines.size()) - 1), {Qt::CheckStateRole, TickRole, Qt::DisplayRole});
}

Qt::ItemFlags ReviewListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (tickOf(index.row()) != Tick::none)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ReviewListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_layout.lines.size())
        return {};
    const ReviewLine &l = m_layout.lines.at(index.row());
    if (role == Qt::CheckStateRole) {
        switch (tickOf(index.row())) {
        case Tick::on: return Qt::Checked;
        case Tick::some: return Qt::PartiallyChecked;
        case Tick::off: return Qt::Unchecked;
        case Tick::none: return {};
        }
    }
    if (role == TickRole)
        return int(tickOf(index.row()));
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (l.type) {
        case ReviewLine::Type::head: {
            const BrushUp::ReviewCard &card = m_layout.cardOf(l);
            qint64 total = 0;
            for (const BrushUp::ReviewRow &r : card.rows)
                total += r.item.bytes;
            return QStringList{card.group->title, card.group->line, BrushUp::countText(card.rows.size(), m_kind),
                               BrushUp::sizeText(total)}
                .join(QStringLiteral(", "));
        }
        case ReviewLine::Type::row: {
            const BrushUp::ReviewRow &r = m_layout.cardOf(l).rows.at(l.row);
            QStringList parts{PathText::shown(r.title), PathText::shown(r.detail)};
            std::optional<QString> note = r.item.note;
            if (!note && m_kind != BrushUp::Kind::duplicates)
                note = m_model.note(r.item.url);
            if (note)
                parts << *note;
            parts << BrushUp::sizeText(r.item.ownSize.value_or(r.item.bytes));
            return parts.join(QStringLiteral(", "));
        }
        case ReviewLine::Type::asideHeading:
            return QString(BrushUp::asideHeading(m_kind) + QStringLiteral(". ") + BrushUp::asideLine(m_kind));
        case ReviewLine::Type::notListed:
            return BrushUp::notListedLine(m_model.copiesNotListed());
        }
    }
    if (role == Qt::AccessibleDescriptionRole) {
        if (l.type == ReviewLine::Type::head) {
            const BrushUp::ReviewCard &card = m_layout.cardOf(l);
            const bool open = isOpen && isOpen(card.id, l.aside);
            QString hint = open ? reviewText("Return hides its files") : reviewText("Return shows its files");
            if (m_kind != BrushUp::Kind::duplicates)
                hint = reviewText("Tick all of %1", "Smart Clean: spoken name of a card's tick box").arg(card.group->title)
                    + QStringLiteral(": ") + reviewText("Space") + QStringLiteral("; ") + hint;
            return hint;
        }
        if (l.type == ReviewLine::Type::row)
            return reviewText("Space ticks it; the context menu offers Quick Look and Show in Finder");
    }
    if (role == OpenRole && l.type == ReviewLine::Type::head) {
        const BrushUp::ReviewCard &card = m_layout.cardOf(l);
        return isOpen ? isOpen(card.id, l.aside) : true;
    }
    return {};
}

bool ReviewListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || tickOf(index.row()) == Tick::none)
        return false;
    const bool wantOn = value.toInt() == Qt::Checked;
    const Tick tick = tickOf(index.row());
    if (wantOn != (tick == Tick::on))
        toggle(index.row());
    return true;
}

// ---- Delegate

ReviewLook ReviewLook::of(const QWidget *widget)
{
    ReviewLook look;
    const ThemePalette palette = ThemePalette::current();
    look.body = themedFont(TextStyle::body);
    look.caption = themedFont(TextStyle::caption);
    look.captionBold = look.caption;
    look.captionBold.setWeight(QFont::DemiBold);
    look.title = CleanLook::font(14, QFont::DemiBold);
    look.bodyBold = themeWeight(look.body, QFont::DemiBold);
    look.primary = ViewColours::primary(widget);
    look.secondary = ViewColours::secondary(widget);
    look.accent = palette.accent.color();
    look.cardFill = ViewColours::withAlpha(look.primary, 0.035);
    look.cardStroke = ViewColours::withAlpha(look.primary, 0.09);
    look.divider = look.cardStroke;
    look.selection = ViewColours::withAlpha(look.accent, 0.10);
    look.noteFill = ViewColours::withAlpha(look.primary, 0.07);
    look.tickStroke = ViewColours::withAlpha(look.secondary, 0.7);
    look.green = CleanLook::savingGreen();
    look.greenFill = CleanLook::systemGreen();
    look.greenFill.setAlphaF(0.14);
    look.greenStroke = CleanLook::systemGreen();
    look.greenStroke.setAlphaF(0.4);
    look.devicePixelRatio = widget ? widget->devicePixelRatioF() : 1.0;
    look.checkmark = Symbols::pixmap(QStringLiteral("checkmark"), 10, palette.onAccent.color(), look.devicePixelRatio);
    look.minus = Symbols::pixmap(QStringLiteral("minus"), 10, palette.onAccent.color(), look.devicePixelRatio);
    look.chevron = Symbols::pixmap(QStringLiteral("chevron.right"), 12, look.secondary, look.devicePixelRatio);
    look.eye = Symbols::pixmap(QStringLiteral("eye"), 14, look.secondary, look.devicePixelRatio);
    look.folder = Symbols::pixmap(QStringLiteral("folder"), 14, look.secondary, look.devicePixelRatio);
    look.flatFolders = palette.flatFolders;
    return look;
}

ReviewDelegate::ReviewDelegate(ReviewPage *page) : QStyledItemDelegate(page), m_page(page) {}

int ReviewDelegate::lineHeight(const ReviewLine &line, bool firstLine)
{
    Q_UNUSED(firstLine);
    const int gap = line.firstOfCard ? kReviewPageCardGap : 0;
    switch (line.type) {
    case ReviewLine::Type::head: return kReviewPageHeadHeight + gap;
    case ReviewLine::Type::row: return kReviewPageRowHeight + gap;
    case ReviewLine::Type::asideHeading: return kReviewPageHeadingHeight;
    case ReviewLine::Type::notListed: return kReviewPageNoteHeight;
    }
    return kReviewPageRowHeight;
}

QSize ReviewDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto *lines = static_cast<const ReviewListModel *>(index.model());
    return QSize(200, lineHeight(lines->line(index.row()), index.row() == 0));
}

ReviewDelegate::Spot ReviewDelegate::spotAt(const ReviewListModel &lines, int row, const QRect &rect, const QPoint &point)
{
    const ReviewLine &line = lines.line(row);
    const QRect card = reviewPageCardRect(line, rect, row == 0);
    if (line.type == ReviewLine::Type::head) {
        const ReviewHeadSpots spots = reviewPageHeadSpots(card, lines.kind() != BrushUp::Kind::duplicates);
        if (!spots.tick.isEmpty() && spots.tick.adjusted(-4, -4, 4, 4).contains(point))
            return Spot::tick;
        if (spots.chevron.contains(point))
            return Spot::chevron;
    } else if (line.type == ReviewLine::Type::row) {
        const ReviewRowSpots spots = reviewPageRowSpots(card, lines.layout().cardOf(line).group.has_value());
        if (spots.tick.adjusted(-4, -4, 4, 4).contains(point))
            return Spot::tick;
        if (spots.peek.contains(point))
            return Spot::peek;
        if (spots.reveal.contains(point))
            return Spot::reveal;
    }
    return Spot::none;
}

void ReviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *lines = static_cast<const ReviewListModel *>(index.model());
    const ReviewLine &line = lines->line(index.row());
    const ReviewLook &look = m_look;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (line.type == ReviewLine::Type::notListed) {
        painter->setFont(look.caption);
        painter->setPen(look.secondary);
        painter->drawText(option.rect.adjusted(0, 4 + kReviewPageCardGap, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }
    if (line.type == ReviewLine::Type::asideHeading) {
        painter->restore();
        return; // its widget draws it
    }
    const QRect card = reviewPageCardRect(line, option.rect, index.row() == 0);
    // The card's own part: a rounded rectangle whose top and bottom round only on the
    // card's first and last lines.
    const QRectF virtualCard = QRectF(card).adjusted(0.5, line.firstOfCard ? 0.5 : -30, -0.5, line.lastOfCard ? -0.5 : 30);
    QPainterPath shape;
    shape.addRoundedRect(virtualCard, kReviewPageCardRadius, kReviewPageCardRadius);
    painter->setClipRect(card);
    painter->fillPath(shape, look.cardFill);
    if (option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected)
        painter->fillRect(QRectF(card).adjusted(1, 0, -1, 0), look.selection);
    painter->setPen(QPen(look.cardStroke, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(shape);
    painter->setClipping(false);

    const BrushUp::ReviewCard &cardData = lines->layout().cardOf(line);
    const BrushUp::Kind kind = lines->kind();
    const ReviewListModel::Tick tick = lines->tickOf(index.row());
    const QFont &bodyFont = look.body;
    const QFont &captionFont = look.caption;
    if (line.type == ReviewLine::Type::head) {
        const BrushUp::Group &group = *cardData.group;
        const ReviewHeadSpots spots = reviewPageHeadSpots(card, kind != BrushUp::Kind::duplicates);
        if (!spots.tick.isEmpty())
            reviewPagePaintTickBox(painter, spots.tick, tick, look);
        if (group.icon) {
            const QIcon icon = kind == BrushUp::Kind::installers ? reviewPageEntryIcon(*group.icon)
                                                                  : SystemFolderIcon::fileIconForName(group.title);
            icon.paint(painter, spots.icon.toRect());
        } else {
            const QPixmap tile = CleanLook::kindIcon(kind, 34, look.devicePixelRatio);
            painter->drawPixmap(QPointF(spots.icon.left(), spots.icon.center().y() - tile.deviceIndependentSize().height() / 2), tile);
        }
        const QFont &titleFont = look.title;
        painter->setFont(titleFont);
        painter->setPen(look.primary);
        const QFontMetricsF titleMetrics(titleFont);
        double badge = 0;
        QString keep;
        if (kind == BrushUp::Kind::duplicates) {
            keep = reviewText("Keep", "Smart Clean: badge on a duplicates card; this copy stays");
            badge = QFontMetricsF(look.captionBold).horizontalAdvance(keep) + 16 + 8;
        }
        const QString title = titleMetrics.elidedText(PathText::shown(group.title), Qt::ElideMiddle,
                                                      std::max(0.0, spots.text.width() - badge));
        const QRectF titleRect(spots.text.left(), spots.text.top(), titleMetrics.horizontalAdvance(title) + 1, 20);
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
        if (!keep.isEmpty()) {
            const QFont &badgeFont = look.captionBold;
            const QRectF pill(titleRect.right() + 8, titleRect.center().y() - 9, badge - 8, 18);
            painter->setPen(QPen(look.greenStroke, 1));
            painter->setBrush(look.greenFill);
            painter->drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
            painter->setFont(badgeFont);
            painter->setPen(look.green);
            painter->drawText(pill, Qt::AlignCenter, keep);
        }
        painter->setFont(captionFont);
        painter->setPen(look.secondary);
        painter->drawText(QRectF(spots.text.left(), spots.text.top() + 22, spots.text.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(captionFont).elidedText(PathText::shown(group.line), Qt::ElideRight, spots.text.width()));
        painter->setFont(bodyFont);
        painter->drawText(spots.count, Qt::AlignRight | Qt::AlignVCenter, BrushUp::countText(cardData.rows.size(), kind));
        qint64 total = 0;
        for (const BrushUp::ReviewRow &r : cardData.rows)
            total += r.item.bytes;
        painter->setFont(look.bodyBold);
        painter->setPen(look.primary);
        painter->drawText(spots.size, Qt::AlignRight | Qt::AlignVCenter, BrushUp::sizeText(total));
        const bool open = index.data(ReviewListModel::OpenRole).toBool();
        const QPixmap &chevron = look.chevron;
        painter->save();
        painter->translate(spots.chevron.center());
        if (open)
            painter->rotate(90);
        painter->drawPixmap(QPointF(-6, -6), chevron);
        painter->restore();
    } else {
        const BrushUp::ReviewRow &row = cardData.rows.at(line.row);
        const bool inGroup = cardData.group.has_value();
        if (inGroup || line.row > 0)
            painter->fillRect(QRectF(card.left() + 1, card.top(), card.width() - 2, 1), look.divider);
        const ReviewRowSpots spots = reviewPageRowSpots(card, inGroup);
        reviewPagePaintTickBox(painter, spots.tick, tick, look);
        if (!inGroup) {
            if (reviewPageKindListsFolders(kind)) {
                FolderIcon folder;
                folder.width = 24;
                folder.flat = look.flatFolders;
                folder.devicePixelRatio = look.devicePixelRatio;
                folder.paint(painter, QPointF(spots.icon.left(), spots.icon.center().y() - folder.height() / 2));
            } else {
                SystemFolderIcon::fileIconForName(row.item.name).paint(painter, spots.icon.toRect());
            }
        }
        std::optional<QString> note = row.item.note;
        if (!note && kind != BrushUp::Kind::duplicates)
            note = lines->model().note(row.item.url);
        double textRight = spots.text.right();
        if (note) {
            const double width = QFontMetricsF(captionFont).horizontalAdvance(*note) + 18;
            const QRectF capsule(spots.size.left() - 12 - width, spots.text.center().y() - 10, width, 20);
            painter->setPen(Qt::NoPen);
            painter->setBrush(look.noteFill);
            painter->drawRoundedRect(capsule, 10, 10);
            painter->setFont(captionFont);
            painter->setPen(look.secondary);
            painter->drawText(capsule, Qt::AlignCenter, *note);
            textRight = capsule.left() - 8;
        }
        const double textWidth = std::max(0.0, textRight - spots.text.left());
        painter->setFont(bodyFont);
        painter->setPen(look.primary);
        painter->drawText(QRectF(spots.text.left(), spots.text.top(), textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(bodyFont).elidedText(PathText::shown(row.title), Qt::ElideMiddle, textWidth));
        painter->setFont(captionFont);
        painter->setPen(look.secondary);
        painter->drawText(QRectF(spots.text.left(), spots.text.top() + 18, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(captionFont).elidedText(PathText::shown(row.detail), Qt::ElideMiddle, textWidth));
        painter->setFont(bodyFont);
        painter->setPen(look.primary);
        painter->drawText(spots.size, Qt::AlignRight | Qt::AlignVCenter, BrushUp::sizeText(row.item.ownSize.value_or(row.item.bytes)));
        painter->drawPixmap(QPointF(spots.peek.center().x() - 7, spots.peek.center().y() - 7), look.eye);
        painter->drawPixmap(QPointF(spots.reveal.center().x() - 7, spots.reveal.center().y() - 7), look.folder);
    }
    painter->restore();
}

bool ReviewDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    auto *lines = static_cast<ReviewListModel *>(model);
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const ReviewLine line = lines->line(index.row());
        switch (spotAt(*lines, index.row(), option.rect, mouse->position().toPoint())) {
        case Spot::tick:
            lines->toggle(index.row());
            return true;
        case Spot::chevron: {
            const BrushUp::ReviewCard &card = lines->layout().cardOf(line);
            m_page->setOpen(card.id, line.aside, !m_page->isOpen(card.id, line.aside));
            return true;
        }
        case Spot::peek:
            lines->model().setQuickLookURL(lines->layout().cardOf(line).rows.at(line.row).item.url);
            return true;
        case Spot::reveal:
            m_page->reveal(lines->layout().cardOf(line).rows.at(line.row).item.url);
            return true;
        case Spot::none:
            return false;
        }
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        return spotAt(*lines, index.row(), option.rect, mouse->position().toPoint()) != Spot::none;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space) {
            lines->toggle(index.row());
            return true;
        }
    }
    return false;
}

bool ReviewDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    auto *lines = static_cast<const ReviewListModel *>(index.model());
    const ReviewLine &line = lines->line(index.row());
    QString tip;
    switch (spotAt(*lines, index.row(), option.rect, event->pos())) {
    case Spot::tick:
        tip = line.type == ReviewLine::Type::head
            ? reviewText("Tick all of %1", "Smart Clean: spoken name of a card's tick box").arg(lines->layout().cardOf(line).group->title)
            : reviewText("Tick %1", "Smart Clean: spoken name of a row's tick box")
                  .arg(PathText::shown(lines->layout().cardOf(line).rows.at(line.row).title));
        break;
    case Spot::chevron:
        tip = index.data(ReviewListModel::OpenRole).toBool() ? reviewText("Hide them") : reviewText("Show them");
        break;
    case Spot::peek: tip = reviewText("Quick Look"); break;
    case Spot::reveal: tip = reviewText("Show in Finder"); break;
    case Spot::none: break;
    }
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}
