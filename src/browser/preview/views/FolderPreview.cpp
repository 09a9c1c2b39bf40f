/*
 * Shows a folder in the preview: a header, the way to it, a tree of its folders, its dates and
 * buttons. The header and dates are drawn from m_item at once, while the tree is read on a worker
 * thread and comes back to applyTree() through the application's event loop. Each reading has its
 * own cancel flag, and m_cancelled holds the newest, so late answers are dropped. rebuildRows()
 * makes the tree's rows anew from m_item, m_tree and m_open whenever one of them changes, so no
 * row may be kept across a call.
 */
#include "browser/preview/views/FolderPreview.h"

#include "browser/menus/FileContextMenu.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/ListRows.h"
#include "browser/views/SizeText.h"
#include "browser/views/TilePainter.h"
#include "browser/views/ViewLook.h"
#include "platform/Counts.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "platform/Volumes.h"
#include "platform/WorkerPools.h"
#include "settings/FolderIcon.h"
#include "settings/views/Shimmer.h"
#include "settings/views/WrappingLayout.h"
#include "settings/views/PlainLabels.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The mark between two folders of the path line: drawn only, so a reader passes over it
// from one folder's name to the next.
class PathChevron : public QWidget {
public:
    PathChevron(const QPixmap &mark, QWidget *parent)
        : QWidget(parent)
        , m_mark(mark)
    {
        // A fixed size, so the layout gives each mark the same room whatever its pixmap measures.
        setFixedSize(8, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The size in points, not pixels: a 16-pixel mark at a ratio of 2 counts as 8, which
        // centres it properly on a dense screen.
        const QSizeF size = m_mark.deviceIndependentSize();
        painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), m_mark);
    }

private:
    QPixmap m_mark;
};

// A folder of the path line: its symbol, 4 points, then its name, and not a point more, so
// the chevrons on either side of it sit at the line's spacing like those beside the name.
class PathCrumb : public QToolButton {
public:
    PathCrumb(const QString &name, const QPixmap &symbol, const QFont &font, const QColor &colour, QWidget *parent)
        : QToolButton(parent), m_symbol(symbol), m_colour(colour)
    {
        setFont(font);
        setText(name);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
    }
    // A symbol 11 points wide beside a name of 40 gives 11 + 4 + 40 = 55; without a symbol the gap
    // goes too, leaving 40. paintEvent places things by the same sums, so the two must change
    // together.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int symbol = m_symbol.isNull() ? 0 : int(m_symbol.deviceIndependentSize().width()) + kGap;
        return {symbol + metrics.horizontalAdvance(text()), std::max(metrics.height(), 16)};
    }
    // No smaller than the hint, so a layout that honours it does not squeeze a name; the line
    // wraps instead.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        int x = 0;
        if (!m_symbol.isNull()) {
            const QSizeF size = m_symbol.deviceIndependentSize();
            painter.drawPixmap(QPointF(0, (height() - size.height()) / 2), m_symbol);
            x = int(size.width()) + kGap;
        }
        painter.setFont(font());
        // The colour depends on the pointer, which is why entering and leaving both ask for a
        // repaint.
        painter.setPen(underMouse() ? m_colour.darker(130) : m_colour);
        painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        // The button's own painting is replaced entirely, so the keyboard focus has to be drawn
        // here to be seen at all.
        if (hasFocus()) {
            painter.setPen(QPen(m_colour, 1, Qt::DotLine));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    void enterEvent(QEnterEvent *event) override
    {
        QToolButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QToolButton::leaveEvent(event);
        update();
    }

private:
    static constexpr int kGap = 4;
    QPixmap m_symbol;
    QColor m_colour;
};

// Looks the text up in the FolderPreview context, whatever class asks for it; the optional comment
// tells apart equal texts with different meanings.
QString folderText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("FolderPreview", text, comment);
}

// Shared by the rows, their guides and the placeholders, so that the loading rows line up with the
// real ones.
constexpr int kFolderPreviewRowHeight = 28;
constexpr int kGuideWidth = 16;
constexpr int kChevronWidth = 14;

QColor treeAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

// Draws one cell of the lines that join a folder to its parent. In a cell 16 wide and 28 high, the
// line runs down x = 7.5 to y = 9, bends to (12.5, 14) and ends at x = 15, just short of the next
// cell.
void paintGuide(QPainter &painter, const QRectF &rect, FolderPreviewRows::Guide guide, const QColor &colour)
{
    using G = FolderPreviewRows::Guide;
    painter.setPen(QPen(colour, 1));
    // The half point puts a line one wide squarely on one pixel column, where antialiasing would
    // otherwise blur it over two.
    const qreal x = rect.left() + 7.5;
    const qreal middle = rect.center().y();
    switch (guide) {
    case G::blank:
        return;
    case G::line:
        painter.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
        return;
    case G::elbow:
    case G::lastElbow: {
        QPainterPath path(QPointF(x, rect.top()));
        path.lineTo(x, middle - 5);
        path.quadTo(QPointF(x, middle), QPointF(x + 5, middle));
        path.lineTo(rect.right() - 1, middle);
        painter.drawPath(path);
        // More siblings follow, so the line goes on to the bottom of the cell. It starts where the
        // bend begins, because drawing the upper part twice would darken the translucent colour.
        if (guide == G::elbow)
            painter.drawLine(QPointF(x, middle - 5), QPointF(x, rect.bottom()));
        return;
    }
    }
}

// The rounded white (dark: near-black) box the tree sits in.
class TreeBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ViewLook look = ViewLook::current(this);
        // Set in by half a point so that the whole width of the outline falls inside the widget
        // and is not cut at the edges.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 12 * look.roundness, 12 * look.roundness);
        painter.fillPath(path, look.dark ? QColor(0x1B, 0x1B, 0x1E) : QColor(Qt::white));
        painter.setPen(QPen(treeAlpha(look.primary, 0.08), 1));
        painter.drawPath(path);
    }
};

// A placeholder row of the tree while it is read: guide, icon block, name block, count block.
QWidget *placeholderRow(int width, bool last, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setFixedHeight(kFolderPreviewRowHeight);
    auto *layout = new QHBoxLayout(row);
    // 16 + 14 + 2 = 32, where labelStart() puts the icon of a row with one guide. The block of 16
    // and the spacing of 7 likewise match a real row's icon and gap, so little shifts when the
    // tree arrives.
    layout->setContentsMargins(kGuideWidth + kChevronWidth + 2, 0, 4, 0);
    layout->setSpacing(7);
    layout->addWidget(new SkeletonBlock(16, 13, 3, row));
    layout->addWidget(new SkeletonBlock(width, 10, 4, row));
    layout->addStretch();
    layout->addWidget(new SkeletonBlock(22, 18, 6, row));
    row->setProperty("lastGuide", last);
    return row;
}

} // namespace

// ---- FolderTreeRow ----

FolderTreeRow::FolderTreeRow(const Spec &spec, QWidget *parent)
    : QAbstractButton(parent), m_spec(spec)
{
    // A row that does nothing is left out of the Tab order.
    setFocusPolicy(spec.hasAction ? Qt::StrongFocus : Qt::NoFocus);
    setEnabled(true);
    setToolTip(spec.help);
    // The count is painted by hand, so a screen reader learns of it only through this name.
    setAccessibleName(spec.count ? folderText("%1, %2").arg(spec.name, Counts::items(*spec.count)) : spec.name);
    setAccessibleDescription(spec.help);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (spec.hasAction)
        setCursor(Qt::PointingHandCursor);
    // Three states: no value means no chevron, true means that the folder is open and false that
    // it is closed.
    if (spec.chevron) {
        m_chevron = new QToolButton(this);
        m_chevron->setAutoRaise(true);
        m_chevron->setCursor(Qt::ArrowCursor);
        m_chevron->setAccessibleName((*spec.chevron ? folderText("Hide the folders in %1") : folderText("Show the folders in %1"))
                                         .arg(spec.name));
        // Sits right after the guides: with two of them it starts at 32 and ends at 46, two points
        // before the icon.
        m_chevron->setGeometry(kGuideWidth * int(spec.guides.size()), 0, kChevronWidth, kFolderPreviewRowHeight);
        const ViewLook look = ViewLook::current(this);
        QPixmap arrow = Symbols::pixmap(QStringLiteral("chevron.right"), 9, look.secondary, devicePixelRatioF());
        // The symbol points right for a closed folder; a quarter turn makes it point down for an
        // open one.
        if (*spec.chevron)
            arrow = arrow.transformed(QTransform().rotate(90), Qt::SmoothTransformation);
        m_chevron->setIcon(QIcon(arrow));
        m_chevron->setIconSize(QSize(9, 9));
        m_chevron->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        // The chevron is a button of its own and takes its clicks, so pressing it opens or closes
        // the branch without also setting off the row's click.
        connect(m_chevron, &QToolButton::clicked, this, &FolderTreeRow::toggled);
    }
}

QSize FolderTreeRow::sizeHint() const
{
    // The 120 is only a starting width for the name; the row expands with the box, and the
    // painting elides what does not fit.
    return QSize(labelStart() + 120, kFolderPreviewRowHeight);
}

// Where the icon starts. The root has no chevron column and starts at 6; a folder with two guides
// starts at 32 + 16 = 48. The column is kept for rows without a chevron too, so names at one depth
// line up.
int FolderTreeRow::labelStart() const
{
    int x = kGuideWidth * int(m_spec.guides.size());
    if (m_spec.style != Style::root)
        x += kChevronWidth + 2;
    else
        x += 6;
    return x;
}

void FolderTreeRow::enterEvent(QEnterEvent *event)
{
    // The root has its own tint at all times, so it takes no hover colour.
    m_hovered = m_spec.hasAction && m_spec.style != Style::root;
    update();
    QAbstractButton::enterEvent(event);
}

void FolderTreeRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FolderTreeRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    const QRectF whole = QRectF(rect());
    QPainterPath back;
    back.addRoundedRect(whole, 7, 7);
    // The tint of the root wins. The others are shaded under the pointer or with the keyboard
    // focus, which has no other mark here.
    if (m_spec.style == Style::root)
        painter.fillPath(back, treeAlpha(look.accent, 0.14));
    else if (m_hovered || (hasFocus() && m_spec.hasAction))
        painter.fillPath(back, treeAlpha(look.primary, 0.05));

    for (int i = 0; i < m_spec.guides.size(); ++i)
        paintGuide(painter, QRectF(i * kGuideWidth, 0, kGuideWidth, kFolderPreviewRowHeight), m_spec.guides.at(i),
                   treeAlpha(look.primary, 0.16));

    qreal x = labelStart();
    const qreal dpr = devicePixelRatioF();
    QString symbol = m_spec.style == Style::note ? m_spec.symbol : QStringLiteral("folder.fill");
    const QColor iconColour = m_spec.style == Style::root ? look.accent
        : m_spec.style == Style::folder                   ? look.secondary
                                                          : look.tertiary;
    const int iconSize = m_spec.style == Style::note ? 12 : 13;
    const QPixmap icon = Symbols::pixmap(symbol, iconSize, iconColour, dpr);
    // Centres the icon in a slot 16 wide, so a note's icon of 12 and a folder's of 13 leave the
    // names starting at the same x.
    painter.drawPixmap(QPointF(x + (16 - iconSize) / 2.0, (kFolderPreviewRowHeight - iconSize) / 2.0), icon);
    x += 16 + 7;

    // The count is laid out first, from the right edge inwards; the name then gets what is left.
    qreal right = width() - 4;
    if (m_spec.count) {
        QFont countFont = ViewLook::font(11);
        countFont.setStyleHint(QFont::Monospace);
        const QString number = QString::number(*m_spec.count);
        // At least 22 wide, so short numbers get pills of equal width; a number 30 wide gets 40,
        // with 5 on either side.
        const qreal pillWidth = std::max<qreal>(22, QFontMetricsF(countFont).horizontalAdvance(number) + 10);
        const QRectF pill(right - pillWidth, (kFolderPreviewRowHeight - 20) / 2.0, pillWidth, 20);
        QPainterPath pillPath;
        pillPath.addRoundedRect(pill, 6, 6);
        painter.fillPath(pillPath, treeAlpha(look.primary, 0.07));
        painter.setFont(countFont);
        painter.setPen(look.secondary);
        painter.drawText(pill, Qt::AlignCenter, number);
        right = pill.left() - 4;
    }
    QFont nameFont = ViewLook::font(13, m_spec.style == Style::root ? QFont::DemiBold : QFont::Normal);
    painter.setFont(nameFont);
    painter.setPen(m_spec.style == Style::root ? look.accent : m_spec.style == Style::folder ? look.primary : look.secondary);
    // In a very narrow row the count can reach past the start of the name; the width then stops at
    // zero instead of turning negative.
    const QRectF nameRect(x, 0, std::max<qreal>(0, right - x), kFolderPreviewRowHeight);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(m_spec.name, Qt::ElideMiddle, nameRect.width()));
}

// ---- FolderPathLine ----

FolderPathLine::FolderPathLine(const QString &path, const QString &name, std::function<void(const QString &)> open,
                               QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(folderText("Where it is"));
    // The user names the drive folders (/media/$USER): a folder on a drive starts at the drive.
    const FolderTree::Crumbs trail =
        FolderTree::crumbs(path, QDir::homePath(), QStringLiteral("/"), 4, Volumes::currentUser());
    // Without crumbs the line hides itself and makes no layout, so nothing below may count on one.
    if (trail.crumbs.isEmpty()) {
        hide();
        return;
    }
    auto *layout = new WrappingLayout(5, 4, this);
    const ViewLook look = ViewLook::current(this);
    const QFont font = ViewLook::font(12);
    auto separator = [&] {
        auto *mark = new PathChevron(Symbols::pixmap(QStringLiteral("chevron.right"), 8, look.tertiary, devicePixelRatioF()), this);
        layout->addWidget(mark);
    };
    // The front of a long way is left out, and the dots stand for it before the first crumb.
    if (trail.clipped) {
        auto *more = new QLabel(QStringLiteral("…"), this);
        more->setFont(font);
        QPalette colours = more->palette();
        colours.setColor(QPalette::WindowText, look.tertiary);
        more->setPalette(colours);
        layout->addWidget(more);
        separator();
    }
    for (const FolderTree::Crumb &crumb : trail.crumbs) {
        // Only home and a disk have a symbol. For other folders the pixmap stays null, and
        // PathCrumb then leaves out the gap as well.
        const char *symbol = crumb.kind == FolderTree::Crumb::Kind::home ? "house"
            : crumb.kind == FolderTree::Crumb::Kind::disk                ? "internaldrive"
                                                                         : nullptr;
        auto *button = new PathCrumb(crumb.name,
                                     symbol ? Symbols::pixmap(QString::fromLatin1(symbol), 11, look.secondary, devicePixelRatioF())
                                            : QPixmap(),
                                     font, look.secondary, this);
        button->setToolTip(PlainLabels::tip(folderText("Open %1").arg(crumb.name)));
        button->setAccessibleName(crumb.name);
        // Copied because the click comes long after the loop, when the crumb it refers to is gone.
        const QString target = crumb.path;
        connect(button, &QToolButton::clicked, this, [open, target] { open(target); });
        layout->addWidget(button);
        // A mark follows every crumb, the last one too, since the folder's own name comes after
        // it: Home, mark, Documents, mark, name.
        separator();
    }
    // A plain label, as the folder being previewed needs no link to itself.
    auto *own = new QLabel(name, this);
    own->setFont(ViewLook::font(12, QFont::DemiBold));
    layout->addWidget(own);
    PlainLabels::keep(this); // names are shown as typed
}

// ---- FolderPreview ----

QString FolderPreview::summary(const FileItem &item)
{
    // Facts not known yet are skipped before joining, so a folder with only a kind shows just
    // that, with no stray dot.
    QStringList parts;
    if (!item.kind.isEmpty())
        parts.append(item.kind);
    if (item.itemCount())
        parts.append(Counts::items(*item.itemCount()));
    if (item.size)
        parts.append(SizeText::byteCount(*item.size));
    return parts.join(QStringLiteral(" · "));
}

FolderPreview::FolderPreview(DirectoryModel *model, const FileItem &item, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_model(model), m_item(item), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("folderPreview"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    // Header: icon, name, summary.
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(52, 46);
    header->addWidget(m_icon);
    auto *names = new QVBoxLayout;
    names->setSpacing(3);
    auto *name = new QLabel(PathText::shown(item.name), this);
    name->setFont(ViewLook::headlineFont());
    name->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    name->setWordWrap(true);
    names->addWidget(name);
    auto *summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(6);
    m_summary = new QLabel(this);
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    m_summary->setWordWrap(true);
    summaryRow->addWidget(m_summary, 1);
    auto *sizing = new Shimmer(this);
    auto *sizingLayout = new QHBoxLayout(sizing);
    sizingLayout->setContentsMargins(0, 0, 0, 0);
    sizingLayout->addWidget(new SkeletonBlock(52, 10, 4, sizing));
    sizing->setToolTip(folderText("Adding up its size…"));
    sizing->setAccessibleName(folderText("Adding up its size…"));
    // Stands where the size will be; refreshHeader() decides when it shows.
    m_sizing = sizing;
    summaryRow->addWidget(sizing);
    names->addLayout(summaryRow);
    header->addLayout(names, 1);
    column->addLayout(header);

    // The path line's callback outlives this constructor and may outlive the model, so it holds
    // the model weakly.
    QPointer<DirectoryModel> pane(model);
    // A folder of the Trash shows the way to where it was, not the Trash's own folder.
    const bool trashed = !item.trashOrigin().isEmpty();
    column->addWidget(new FolderPathLine(trashed ? item.trashOrigin() : item.path(), PathText::shown(item.name), [pane](const QString &path) {
        if (pane)
            pane->navigate(path);
    }, this));

    auto *box = new TreeBox(this);
    m_treeBox = new QVBoxLayout(box);
    m_treeBox->setContentsMargins(6, 6, 6, 6);
    m_treeBox->setSpacing(1);
    column->addWidget(box);

    auto *dates = new QGridLayout;
    dates->setHorizontalSpacing(10);
    dates->setVerticalSpacing(7);
    // Only marked for translation here; the lookup happens in the loop, through folderText().
    const char *labels[] = {QT_TRANSLATE_NOOP("FolderPreview", "Created"), QT_TRANSLATE_NOOP("FolderPreview", "Modified"),
                            QT_TRANSLATE_NOOP("FolderPreview", "Added")};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(trashed && i == 2 ? folderText("Trashed") : folderText(labels[i]), this);
        label->setFont(ViewLook::font(12));
        label->setForegroundRole(QPalette::PlaceholderText);
        auto *value = new QLabel(this);
        value->setFont(ViewLook::font(12));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        dates->addWidget(label, i, 0);
        dates->addWidget(value, i, 1);
        // The order Created, Modified, Added is relied on by refreshHeader(), which fills these
        // labels by index.
        m_dates.append(value);
    }
    dates->setColumnStretch(1, 1);
    column->addLayout(dates);

    auto *buttons = new QHBoxLayout;
    m_openButton = new QPushButton(folderText("Open"), this);
    m_openButton->setDefault(true);
    m_openButton->setAccessibleName(m_openButton->text());
    m_reveal = new QPushButton(folderText("Open Item Location"), this);
    m_reveal->setAccessibleName(m_reveal->text());
    // Without a canReveal hook, revealing counts as possible. It is asked once, so the button
    // keeps this state for the life of the view.
    const bool revealable = m_hooks.reveal && (!m_hooks.canReveal || m_hooks.canReveal());
    m_reveal->setEnabled(revealable);
    // Greyed because the pane shows the item in its folder already, it says so.
    const QString shownHere = m_hooks.reveal && !revealable ? FileContextMenu::shownInOwnFolderReason() : QString();
    m_reveal->setToolTip(shownHere);
    m_reveal->setAccessibleDescription(shownHere);
    buttons->addWidget(m_openButton);
    buttons->addWidget(m_reveal);
    buttons->addStretch();
    column->addLayout(buttons);
    m_openButton->setVisible(m_hooks.showsActions);
    m_reveal->setVisible(m_hooks.showsActions);
    connect(m_openButton, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->opening().open(m_item);
    });
    connect(m_reveal, &QPushButton::clicked, this, [this] {
        if (m_hooks.reveal)
            m_hooks.reveal({m_item.path()});
    });

    auto *hint = new QLabel(folderText("Click a folder in the tree to open it · Space for Peek"), this);
    hint->setFont(ViewLook::captionFont());
    hint->setForegroundRole(QPalette::PlaceholderText);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addStretch();

    // The end of a size calculation may change nothing else about the folder, so the header
    // listens for it to take the shimmer away.
    if (model)
        connect(&model->statistics(), &PaneStatistics::isComputingSizesChanged, this, &FolderPreview::refreshHeader);
    // These come last because they use the labels and the box made above. The rows are built
    // before the reading starts, so the root row is there without waiting for the disk.
    refreshHeader();
    rebuildRows();
    readTree();
    PlainLabels::keep(this); // names are shown as typed
}

FolderPreview::~FolderPreview()
{
    // Tells a reading still under way to stop. The flag is shared with the worker, so it stays
    // valid there after this view is gone.
    if (m_cancelled)
        m_cancelled->store(true);
}

void FolderPreview::update(const FileItem &item)
{
    // Compared before m_item is replaced, or the two dates would always agree.
    const bool changed = item.modified != m_item.modified;
    m_item = item;
    refreshHeader();
    // Only a new modification date is worth another reading. The old tree stays on screen
    // meanwhile, and applyTree() rebuilds the rows when the answer arrives.
    if (changed)
        readTree();
    else
        rebuildRows(); // the root row's count may be known now
}

QString FolderPreview::summaryText() const
{
    return m_summary->text();
}

void FolderPreview::refreshHeader()
{
    const ViewLook look = ViewLook::current(this);
    FolderIcon icon;
    icon.width = 52;
    icon.palette = TilePainter::folderPalette(m_item.pickedColour());
    icon.symbol = TilePainter::folderSymbol(m_item);
    icon.flat = look.palette.flatFolders;
    icon.devicePixelRatio = devicePixelRatioF();
    // Made in device pixels, 104 by 92 at a ratio of 2; with the ratio set on it, the painting
    // below still counts in points.
    QPixmap picture(QSize(52, 46) * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    // A new pixmap has undefined contents, and the icon does not cover all of it.
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        icon.paint(&painter, QPointF(0, (46 - icon.height()) / 2));
    }
    m_icon->setPixmap(picture);
    m_icon->setAccessibleName(folderText("Folder icon"));
    m_summary->setText(summary(m_item));
    // Shown only while a size can still come: none is known, the item is a directory on disk, and
    // the model is adding up sizes now.
    m_sizing->setVisible(!m_item.size && m_item.isDirectoryOnDisk && m_model && m_model->statistics().isComputingSizes());
    const std::optional<QDateTime> values[] = {m_item.created(), m_item.modified, m_item.added()};
    for (int i = 0; i < 3; ++i)
        m_dates.at(i)->setText(ListRows::listDateText(values[i]));
}

void FolderPreview::readTree()
{
    // The reading before this one is told to stop, so at most one answer counts. Each reading gets
    // a new flag, because resetting the old one would revive the reading it had stopped.
    if (m_cancelled)
        m_cancelled->store(true);
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_cancelled = cancelled;
    QPointer<FolderPreview> self(this);
    const QString root = m_item.path();
    // The answer comes back as a queued call; a newer reading's flag drops an older answer.
    WorkerPools::start(WorkerPools::Pool::Peek, root, [self, cancelled, root] {
        std::optional<FolderTree> tree = FolderTree::build(root, FolderTree::kBudget, FolderTree::kLimit, cancelled.get());
        // A stopped reading sends nothing, not even a failure, which could be taken for the newer
        // one's answer.
        if (cancelled->load())
            return;
        // Sent to the application object, since the view may be gone; the weak pointer is looked
        // at only there, on the thread that owns the widgets.
        QMetaObject::invokeMethod(qApp, [self, cancelled, tree = std::move(tree)] {
            // The flag is tested again because a newer reading may have begun while this answer
            // waited in the queue.
            if (self && !cancelled->load() && self->m_cancelled == cancelled)
                self->applyTree(tree);
        }, Qt::QueuedConnection);
    });
}

void FolderPreview::applyTree(const std::optional<FolderTree> &tree)
{
    // A failed reading keeps the tree from before. If there was none, the placeholders go and the
    // root row stands alone.
    if (tree) {
        // Must come before m_tree is set: only the first tree chooses which folders start open,
        // and later readings keep what the user has opened and closed.
        if (!m_tree)
            m_open = FolderTree::openByDefault(tree->folders);
        m_tree = tree;
    }
    m_isReading = false;
    rebuildRows();
}

void FolderPreview::toggle(const QString &path)
{
    // remove() tells whether the path was in the set: an open folder is closed by it, and a closed
    // one is then added.
    if (!m_open.remove(path))
        m_open.insert(path);
    rebuildRows();
}

// Taken from the layout, so the order is the one on screen with the root first; the shimmer fails
// the cast and is passed over.
QList<FolderTreeRow *> FolderPreview::treeRows() const
{
    QList<FolderTreeRow *> rows;
    for (int i = 0; i < m_treeBox->count(); ++i)
        if (auto *row = qobject_cast<FolderTreeRow *>(m_treeBox->itemAt(i)->widget()))
            rows.append(row);
    return rows;
}

void FolderPreview::rebuildRows()
{
    // takeAt() gives up the item but leaves its widget alive, so both are deleted. This happens at
    // once, so a row must not cause a rebuild from within its own click.
    while (QLayoutItem *entry = m_treeBox->takeAt(0)) {
        delete entry->widget();
        delete entry;
    }
    // The shimmer it pointed to may have just been deleted with the rest.
    m_placeholder = nullptr;
    QWidget *box = m_treeBox->parentWidget();
    QPointer<DirectoryModel> pane(m_model);

    FolderTreeRow::Spec root;
    root.name = PathText::shown(m_item.name);
    // The count may come from the item or from the tree, so both are passed, and the row is made
    // again when either changes.
    root.count = FolderPreviewRows::rootCount(m_item.itemCount(), m_tree);
    root.style = FolderTreeRow::Style::root;
    root.help = folderText("Open %1").arg(PathText::shown(m_item.name));
    auto *rootRow = new FolderTreeRow(root, box);
    connect(rootRow, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->opening().open(m_item);
    });
    m_treeBox->addWidget(rootRow);

    if (!m_tree) {
        if (m_isReading) {
            auto *shimmer = new Shimmer(box);
            shimmer->setAccessibleName(folderText("Reading its folders"));
            auto *rows = new QVBoxLayout(shimmer);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(1);
            const int widths[] = {110, 84, 128, 72};
            // The widths differ so the rows look like names; the one of 72 is the last and is
            // marked so.
            for (int width : widths)
                rows->addWidget(placeholderRow(width, width == 72, shimmer));
            m_placeholder = shimmer;
            m_treeBox->addWidget(shimmer);
        }
        // Without a tree there are no rows to add, whether it is still being read or could not be.
        return;
    }
    for (const FolderPreviewRows::Row &row : FolderPreviewRows::rows(*m_tree, m_open, m_item.path())) {
        FolderTreeRow::Spec spec;
        spec.guides = row.guides;
        QString target;
        switch (row.kind) {
        case FolderPreviewRows::Row::Kind::folder:
            spec.name = row.node.name;
            spec.count = row.node.itemCount;
            spec.style = FolderTreeRow::Style::folder;
            // Left without a value for a folder that cannot be opened out, so its row gets no
            // chevron.
            if (row.canOpen)
                spec.chevron = m_open.contains(row.node.path);
            spec.help = folderText("Open %1").arg(row.node.name);
            target = row.node.path;
            break;
        case FolderPreviewRows::Row::Kind::more:
            spec.name = Counts::text(row.count, folderText("%1 more folder"), folderText("%1 more folders"));
            spec.style = FolderTreeRow::Style::note;
            spec.symbol = QStringLiteral("ellipsis");
            spec.help = folderText("Open the folder to see them all");
            // The folders left out have no rows of their own, so the click goes to the folder that
            // holds them.
            target = row.in;
            break;
        case FolderPreviewRows::Row::Kind::files:
            spec.name = Counts::files(row.count);
            spec.style = FolderTreeRow::Style::note;
            spec.symbol = QStringLiteral("doc");
            // Files are only counted in the tree; the row has nowhere to lead, so it gets no
            // target.
            spec.hasAction = false;
            break;
        }
        auto *widget = new FolderTreeRow(spec, box);
        if (spec.hasAction) {
            // Pane and target are captured by value, since the loop's variables are gone by the
            // time of a click.
            connect(widget, &QAbstractButton::clicked, this, [pane, target] {
                if (pane)
                    pane->navigate(target);
            });
        } else {
            // Mouse events pass through to the box behind, so the row neither lights up nor seems
            // clickable.
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // Copied for the handler below, which runs after this list of rows is gone; only rows with
        // a chevron can set it off.
        const QString path = row.node.path;
        connect(widget, &FolderTreeRow::toggled, this, [this, path] {
            // After the click that asked for it has returned: the row goes with the rebuild.
            QMetaObject::invokeMethod(this, [this, path] { toggle(path); }, Qt::QueuedConnection);
        });
        m_treeBox->addWidget(widget);
    }
}
