/*
 * Draws the table of installed packages and the row of reason chips that filters it, both fed by
 * one PackagesModel. User input goes into the model (a sort, a reason, a pick), and its signals
 * bring the widgets up to date. The heads and the rows take their columns from tableCells, so
 * equal widths give equal columns. The rows are one widget: relayout turns the model's row indexes
 * into a list of tops, and painting, hit testing and row rectangles read that list. It must
 * therefore run after each change of rows, before anything asks for a row.
 */
#include "tools/packages/views/PackageTable.h"

#include "platform/Clock.h"
#include "settings/ThemeColour.h"
#include "tools/packages/PackagesModel.h"
#include "tools/packages/views/PackageLook.h"
#include "tools/packages/views/PackageTableAccess.h"
#include "tools/packages/views/PackageTexts.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include <optional>

namespace {

// The space at both ends of a row and between two cells. tableCells and narrowestTable count two
// insets and four gaps, which holds for five columns; a sixth column needs both changed.
constexpr int kInset = 14;
constexpr int kPackageTableGap = 12;
// The name column gives way first, down to this; then the other columns narrow, down to
// kNarrowest of their width; only then does the table scroll sideways.
constexpr int kNameMinWidth = 140;
// The name's floor once the other columns have begun to narrow; kNameMinWidth decides when that
// begins.
constexpr int kNameNarrowest = 100;
constexpr double kNarrowest = 0.5;
// The height of a row without a summary, and the least height of a row with one.
constexpr int kMinimumRow = 34;
constexpr int kBarWidth = 56;

QString columnTitle(PackageReport::Column column)
{
    using C = PackageReport::Column;
    switch (column) {
    case C::name: return PackageTexts::text("Name", "Installed: the table's column of the packages' names.");
    case C::tool:
        return PackageTexts::text("Tool", "Installed: the table's column of the tool each package is from (Homebrew, npm…).");
    case C::why: return PackageTexts::text("Why it's here", "Installed: the table's column saying why each package is installed.");
    case C::installed: {
        // Its own key, so that translators tell the column from the page's name.
        const QString title = QCoreApplication::translate("Packages", "Installed (date column)",
                                                          "Installed: the table's column of when each package was "
                                                          "installed (a date; not the page's name).");
        // translate() gives the key itself back when no translation is loaded, so getting the key
        // back means the plain word must be shown in its place.
        return title == QLatin1String("Installed (date column)") ? QStringLiteral("Installed") : title;
    }
    case C::size: return PackageTexts::text("Size", "Installed: the table's column of each package's size.");
    }
    // Reached only by a value outside the enum. With no default case in the switch, the compiler
    // can warn of a column that was added without a title.
    return {};
}

QString columnHelp(PackageReport::Column column)
{
    using C = PackageReport::Column;
    switch (column) {
    case C::name: return PackageTexts::text("Sort by name", "Installed: on hover over the Name column's title.");
    case C::tool: return PackageTexts::text("Sort by tool", "Installed: on hover over the Tool column's title.");
    case C::why:
        return PackageTexts::text("Sort by why it's here", "Installed: on hover over the “Why it's here” column's title.");
    case C::installed:
        return PackageTexts::text("Sort by installed",
                                  "Installed: on hover over the Installed column's title (when each package was installed).");
    case C::size: return PackageTexts::text("Sort by size", "Installed: on hover over the Size column's title.");
    }
    return {};
}

// The width of a column before any narrowing. The name gives 0, so that tableCells can add up
// every column and get just what the name has to leave free.
int columnWidth(PackageReport::Column column)
{
    using C = PackageReport::Column;
    switch (column) {
    case C::tool: return PackageTable::kToolWidth;
    case C::why: return PackageTable::kWhyWidth;
    case C::installed: return PackageTable::kInstalledWidth;
    case C::size: return PackageTable::kSizeWidth;
    case C::name: return 0;
    }
    return 0;
}

// The x of each column's cell in a row `width` wide; the name takes what the others leave.
QList<std::pair<int, int>> tableCells(int width)
{
    // These four and the name are the five columns; a new fixed column has to join this sum here
    // and in narrowestTable, or the cells outgrow the row.
    const int fixed = PackageTable::kToolWidth + PackageTable::kWhyWidth + PackageTable::kInstalledWidth
        + PackageTable::kSizeWidth;
    // What is left for the cells themselves. If the fixed widths came to 400, a row 516 wide would
    // have 516 - 28 - 48 = 440 of room, a scale of (440 - 140) / 400 = 0.75, and so 300 for the
    // four columns and 140 for the name.
    const int room = width - 2 * kInset - 4 * kPackageTableGap;
    // A narrow window (the package panel open beside the sidebar) narrows the columns before it scrolls.
    const double scale = std::clamp(double(room - kNameMinWidth) / fixed, kNarrowest, 1.0);
    QList<std::pair<int, int>> cells;
    int used = 0;
    QList<int> widths;
    for (const PackageReport::Column column : PackageColumns::all()) {
        // Cutting to a whole number rounds down, so the cells do not outgrow the room by rounding;
        // the pixels lost here go to the name.
        const int w = int(columnWidth(column) * scale);
        widths << w;
        used += w;
    }
    // The floor matters once the scale has stopped at kNarrowest. With fixed widths of 400 the
    // name shrinks from 140 to 100 as the room goes from 340 to 300; with less room the cells run
    // past the row's right edge.
    const int nameWidth = std::max(scale < 1.0 ? kNameNarrowest : kNameMinWidth, room - used);
    int x = kInset;
    const QList<PackageReport::Column> columns = PackageColumns::all();
    for (int i = 0; i < columns.size(); ++i) {
        const int w = columns[i] == PackageReport::Column::name ? nameWidth : widths[i];
        // Pairs of x and width, in the order of PackageColumns::all(). Callers find a column by
        // its place in this list, not by its enum value.
        cells << std::pair{x, w};
        x += w + kPackageTableGap;
    }
    return cells;
}

int narrowestTable()
{
    // The least width at which tableCells still fits its cells in the row, put together from the
    // same parts: insets, gaps, the name's floor and the other columns at kNarrowest.
    const int fixed = PackageTable::kToolWidth + PackageTable::kWhyWidth + PackageTable::kInstalledWidth
        + PackageTable::kSizeWidth;
    return 2 * kInset + 4 * kPackageTableGap + kNameNarrowest + int(fixed * kNarrowest) + 4;
}

// The heads sit over the rows' cells, whatever width the table has.
class TableHead : public QWidget {
public:
    using QWidget::QWidget;
    // One cell for each column, in the order tableCells gives them, since resizeEvent matches the
    // two lists by index. They are placed on a resize only, so the list has to be filled before
    // the head gets its size.
    QList<QWidget *> cells;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const QList<std::pair<int, int>> at = tableCells(width());
        for (int i = 0; i < cells.size() && i < at.size(); ++i)
            cells[i]->setGeometry(at[i].first - 1, 0, at[i].second, height());
    }
};

// A column's head: its title and, while it sorts the table, a chevron.
class ColumnHead : public QAbstractButton {
public:
    // A click only tells the model to sort. The chevron follows when the model emits sortChanged
    // and PackageTable calls refresh() on each head, so the old and the new sorting column both
    // change.
    ColumnHead(PackagesModel &model, PackageReport::Column column, QWidget *parent)
        : QAbstractButton(parent), m_model(model), m_column(column)
    {
        setText(columnTitle(column));
        setToolTip(columnHelp(column));
        setCursor(Qt::PointingHandCursor);
        // Reached with Tab but not focused by a click, so clicking a head leaves the keyboard
        // focus where it was.
        setFocusPolicy(Qt::TabFocus);
        connect(this, &QAbstractButton::clicked, this, [this] { m_model.sort(m_column); });
        refresh();
    }
    void refresh()
    {
        const bool sorts = m_model.column() == m_column;
        setAccessibleName(text());
        // The chevron is only painted, so readers get the direction as an arrow here; a column
        // that does not sort has no description.
        setAccessibleDescription(sorts ? (m_model.reversed() ? QStringLiteral("↑") : QStringLiteral("↓")) : QString());
        // sizeHint is wider while the column sorts, so the layout has to ask for it again; a
        // repaint alone would leave the chevron outside the button.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        // Has to agree with paintEvent in font and in the 3 of gap and 9 of chevron. A title 40.3
        // wide asks for 40.3 + 2 + 12, rounded up to 55, and its chevron is painted from 44.3 to
        // 53.3.
        const QFontMetricsF metrics(PackageLook::font(11, QFont::DemiBold));
        double width = metrics.horizontalAdvance(text()) + 2;
        if (m_model.column() == m_column)
            width += 3 + 9;
        return QSize(int(std::ceil(width)), PackageTable::kHeadHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const bool sorts = m_model.column() == m_column;
        const QColor ink = sorts ? PackageLook::primary(this) : PackageLook::secondary(this);
        painter.setFont(PackageLook::font(11, QFont::DemiBold));
        painter.setPen(ink);
        const QFontMetricsF metrics(painter.font());
        const double titleWidth = metrics.horizontalAdvance(text()) + 1;
        painter.drawText(QRectF(0, 0, titleWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        if (sorts)
            PackageLook::paintSymbol(painter, QRectF(titleWidth + 3, height() / 2.0 - 4.5, 9, 9),
                                     m_model.reversed() ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"), ink);
        if (hasFocus()) {
            // The half pixels put the one-pixel pen on pixel centres, so the line stays sharp.
            painter.setPen(QPen(PackageLook::accent(), 1));
            painter.drawRect(QRectF(rect()).adjusted(0.5, 4.5, -0.5, -4.5));
        }
    }

private:
    // Held by reference: the model has to outlive the button.
    PackagesModel &m_model;
    PackageReport::Column m_column;
};


}

// ---- WhyFilters

WhyFilters::WhyFilters(PackagesModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setAccessibleName(PackageTexts::text("Why it's here", nullptr));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The stretch stays behind the chips, which rebuild inserts from index 0, and so keeps them to
    // the left.
    row->addStretch();
    // A new report can change which chips there are and their counts; a new reason or lens changes
    // only which chip is on.
    connect(&m_model, &PackagesModel::reportChanged, this, &WhyFilters::rebuild);
    connect(&m_model, &PackagesModel::whyChanged, this, &WhyFilters::refreshOn);
    connect(&m_model, &PackagesModel::lensChanged, this, &WhyFilters::refreshOn);
    rebuild();
}

void WhyFilters::rebuild()
{
    // Each reason keeps its chip while the reports of a read arrive; the chips that go are
    // still in a click (theirs may have brought us here), so they go afterwards.
    auto *row = static_cast<QHBoxLayout *>(layout());
    // The present chips by reason, with -1 for the chip of all packages. A reason's value also
    // indexes whyCounts, so it is not negative and cannot clash with -1. Whatever add() does not
    // take out of this hash has no place in the new row.
    QHash<int, PackageChip *> before;
    for (int i = 0; i < m_chips.size(); ++i)
        before.insert(m_whys[i] ? int(*m_whys[i]) : -1, m_chips[i]);
    QList<PackageChip *> chips;
    QList<std::optional<PackageWhy>> whys;
    QHash<PackageWhy, int> counts;
    int all = 0;
    // Without a digest the counts stay at zero, which leaves the chip of all packages alone,
    // showing 0.
    if (const PackageDigest *digest = m_model.digest())
        for (const PackageWhy why : PackageWhys::all()) {
            counts[why] = digest->whyCounts[size_t(why)];
            all += counts[why];
        }
    // Reuses or makes the chip for one reason and appends it. A reused chip keeps its connection,
    // which captured the same reason, so only its face needs setting.
    const auto add = [&](std::optional<PackageWhy> why, const QString &title, int count) {
        PackageChip *chip = before.take(why ? int(*why) : -1);
        if (!chip) {
            chip = new PackageChip(this);
            chip->setObjectName(why ? QStringLiteral("why.") + QString::number(int(*why)) : QStringLiteral("why.all"));
            connect(chip, &QAbstractButton::clicked, this, [this, why] {
                // Clicking the reason that is on turns it off. While a lens is set no chip shows
                // as on, so a click on the stored reason keeps it and only clears the lens. That
                // is why the lens is read before setLens clears it.
                if (!why)
                    m_model.setWhy(std::nullopt);
                else
                    m_model.setWhy(m_model.why() == why && !m_model.lens() ? std::nullopt : why);
                m_model.setLens(std::nullopt);
            });
        }
        PackageChip::Face face;
        face.title = title;
        face.count = QLocale().toString(count);
        chip->setFace(face);
        chips << chip;
        whys << why;
    };
    add(std::nullopt, PackageTexts::allFilterTitle(),
        all);
    // Reasons without packages get no chip, even if such a reason is the model's present one.
    for (const PackageWhy why : PackageWhys::all())
        if (counts.value(why) > 0)
            add(why, PackageWhys::title(why), counts.value(why));
    for (PackageChip *chip : std::as_const(before)) {
        // deleteLater leaves the chip a child until the event loop runs. Without its name, a
        // search by object name cannot find it in place of a new chip for the same reason.
        chip->setObjectName(QString());
        chip->hide();
        chip->deleteLater();
    }
    // With the same chips in the same order the layout is left alone, and only faces and states
    // change. Otherwise the chips are taken out first, so that inserting at 0, 1, 2… gives exactly
    // the new order, ahead of the departing chips and the stretch.
    if (chips != m_chips) {
        for (PackageChip *chip : std::as_const(chips))
            row->removeWidget(chip);
        for (int i = 0; i < chips.size(); ++i)
            row->insertWidget(i, chips[i]);
    }
    // The two lists run in parallel, and refreshOn reads both by one index, so they are replaced
    // together before it is called.
    m_chips = chips;
    m_whys = whys;
    refreshOn();
}

void WhyFilters::refreshOn()
{
    // An empty reason in the model equals the empty reason of the first chip, so that chip is on
    // when nothing filters. A lens turns every chip off.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setOn(!m_model.lens() && m_model.why() == m_whys[i]);
}

// ---- PackageTable

PackageTable::PackageTable(PackagesModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    PackageTableAccess::install();
    auto *column = new QVBoxLayout(this);
    // One pixel on each side stays free of children, which paint over their parent; the outline
    // from paintEvent runs there.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *head = new TableHead(this);
    head->setObjectName(QStringLiteral("tableHead"));
    head->setFixedHeight(kHeadHeight);
    // Passed up through the layout as the least width of the table, so the columns are not
    // squeezed below what tableCells can fit.
    head->setMinimumWidth(narrowestTable());
    for (const PackageReport::Column c : PackageColumns::all()) {
        auto *cell = new QWidget(head);
        auto *cellRow = new QHBoxLayout(cell);
        cellRow->setContentsMargins(0, 0, 0, 0);
        auto *button = new ColumnHead(m_model, c, cell);
        button->setObjectName(QStringLiteral("column.") + QString::number(int(c)));
        if (c == PackageReport::Column::size) {
            // The stretch comes first here so that the head sits at the right, over sizes that are
            // drawn right-aligned.
            cellRow->addStretch();
            cellRow->addWidget(button);
        } else {
            cellRow->addWidget(button);
            cellRow->addStretch();
        }
        head->cells << cell;
        // head() looks buttons up by the enum's value, so PackageColumns::all() has to list the
        // columns in the enum's order.
        m_heads << button;
    }
    column->addWidget(head);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    column->addWidget(divider);

    m_empty = new QLabel(this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 24, 0, 24);
    m_empty->setWordWrap(true);
    column->addWidget(m_empty);
    m_rows = new PackageTableRows(m_model, this);
    column->addWidget(m_rows);

    connect(&m_model, &PackagesModel::rowsChanged, this, &PackageTable::refresh);
    // Only the heads need this signal; the rows' order comes with rowsChanged.
    connect(&m_model, &PackagesModel::sortChanged, this, [this] {
        for (QAbstractButton *head : std::as_const(m_heads))
            static_cast<ColumnHead *>(head)->refresh();
    });
    refresh();
}

QAbstractButton *PackageTable::head(PackageReport::Column column) const
{
    // value() gives null for an index outside the list.
    return m_heads.value(int(column));
}

void PackageTable::refresh()
{
    // With no rows the rows widget has a height of 0, and the label takes its place under the
    // heads. Its text depends on whether a search is what left the table empty.
    const bool none = m_model.rowIndexes().isEmpty();
    m_empty->setVisible(none);
    if (none) {
        QPalette colours = m_empty->palette();
        colours.setColor(QPalette::WindowText, PackageLook::secondary(this));
        m_empty->setPalette(colours);
        m_empty->setText(m_model.query().isEmpty()
                             ? PackageTexts::text("No packages here.", nullptr)
                             : PackageTexts::text("No packages match “%1”.", nullptr).arg(m_model.query()));
    }
}

void PackageTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor ink = PackageLook::primary(this);
    // The table is as tall as all its rows: only the outline's part near what is painted is
    // made, its cut ends (never its corners) lying beyond the painted part's edges.
    const auto outlineOf = [&box](double from, double to) {
        QRectF part = box;
        part.setTop(std::max(box.top(), from));
        part.setBottom(std::min(box.bottom(), to));
        QPainterPath outline;
        outline.addRoundedRect(part, 12, 12);
        return outline;
    };
    // More than the corner radius of 12, so the rounded ends of a cut outline stay out of view.
    // Painting 1000 to 1100 of a tall table makes an outline from 984 to 1116, with its false
    // corners above 996 and below 1104.
    constexpr double kBeyond = 16;
    if (event->rect().top() <= kHeadHeight + 1) {
        // The clip rounds the head's tint at the table's top corners. It reaches kBeyond below the
        // head so that its own lower corners do not cut into the tint, and it has to be off again
        // before the outline is drawn.
        painter.setClipPath(outlineOf(box.top(), kHeadHeight + 1 + kBeyond));
        painter.fillRect(QRectF(0, 0, width(), kHeadHeight + 1), PackageLook::withAlpha(ink, 0.035));
        painter.setClipping(false);
    }
    painter.setPen(QPen(PackageLook::withAlpha(ink, 0.1), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outlineOf(event->rect().top() - kBeyond, event->rect().bottom() + kBeyond));
}

// ---- PackageTableRows

PackageTableRows::PackageTableRows(PackagesModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    // Without tracking, move events come only while a button is held, and the hover would not
    // follow the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&m_model, &PackagesModel::rowsChanged, this, &PackageTableRows::relayout);
    // A pick changes two rows, the one left and the one taken, so the whole widget is updated; Qt
    // limits the painting to what is visible.
    connect(&m_model, &PackagesModel::pickedChanged, this, qOverload<>(&QWidget::update));
    relayout();
}

void PackageTableRows::relayout()
{
    const QList<int> &rows = m_model.rowIndexes();
    // Read beside the rows, not from the packages: 50,000 of them are laid out at each change.
    static const QList<bool> none;
    // Both sides are lvalues of one const type, so this binds to a list without copying it.
    // Without a digest the list is empty, so the model must then have no rows, or the indexing
    // below would leave the list.
    const QList<bool> &summaries = m_model.digest() ? m_model.digest()->summaryOf : none;
    // Five points above and below the name, one between the two lines, then the summary. Line
    // heights of 16 and 14 would give 10 + 16 + 1 + 14 = 41. The fonts have to be those that
    // paintEvent sets for the name and the summary.
    const int withSummary = std::max(kMinimumRow,
                                     10 + QFontMetrics(PackageLook::font(13, QFont::DemiBold)).height() + 1
                                         + QFontMetrics(PackageLook::font(11.5)).height());
    // One entry more than there are rows: the last holds the total height, so the height of row i
    // is m_tops[i + 1] - m_tops[i], for the last row too.
    m_tops.resize(rows.size() + 1);
    int y = 0;
    for (int i = 0; i < rows.size(); ++i) {
        m_tops[i] = y;
        y += summaries[rows[i]] ? withSummary : kMinimumRow;
    }
    m_tops[rows.size()] = y;
    // The row under the mouse may be another one now; the next mouse move finds it again.
    m_hovered = -1;
    // The cursor keeps its index, not its package. A shorter list moves it to the last row, and an
    // empty one to -1, which means no cursor.
    if (m_cursor >= rows.size())
        m_cursor = int(rows.size()) - 1;
    // Readers' rows are made on demand; those made for the old rows go.
    if (QAccessible::isActive())
        if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(this))
            PackageTableAccess::forgetRows(face);
    setFixedHeight(y);
    updateGeometry();
    update();
}

QSize PackageTableRows::sizeHint() const
{
    // The guard is for a call before the first relayout; after it the list holds at least the
    // total.
    return QSize(600, m_tops.isEmpty() ? 0 : m_tops.last());
}

QRect PackageTableRows::rowRect(int row) const
{
    // An index outside the rows, such as the -1 of no hover or no cursor, gives an empty
    // rectangle. Callers count on this: update() with an empty rectangle does nothing.
    if (row < 0 || row >= rowCount())
        return {};
    return QRect(0, m_tops[row], width(), m_tops[row + 1] - m_tops[row]);
}

QRect PackageTableRows::cellRect(int row, PackageReport::Column column) const
{
    const QRect box = rowRect(row);
    const QList<std::pair<int, int>> cells = tableCells(width());
    // The column has to be one of PackageColumns::all(), because at() does not accept the -1 that
    // indexOf gives for a missing one.
    const auto &[x, w] = cells.at(int(PackageColumns::all().indexOf(column)));
    return QRect(x, box.top(), w, box.height());
}

int PackageTableRows::rowAt(int y) const
{
    // Points below the last row give -1 as well; without this test the total at the list's end
    // would pass for the start of a row.
    if (rowCount() <= 0 || y < 0 || y >= m_tops.last())
        return -1;
    // Finds the first top greater than y; the row before it holds y. With tops 0, 34, 80, a y of
    // 33 gives row 0 and a y of 34 gives row 1.
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return int(it - m_tops.cbegin()) - 1;
}

const Package &PackageTableRows::package(int row) const
{
    // The row goes through the model's indexes to a place in the report. The result is a reference
    // into that report, so it must not be held across a call that can change the model. The row
    // has to be in range.
    return m_model.report()->packages.at(m_model.rowIndexes().at(row));
}

QString PackageTableRows::rowLabel(int row) const
{
    const Package &p = package(row);
    // The four texts go in with one arg() call, so a percent sign and digit inside a package's
    // name is not taken for a place to fill. An unknown size leaves the last place empty.
    return PackageTexts::text("%1, %2, %3, %4", nullptr)
        .arg(p.shownName(), PackageTools::title(p.tool), PackageTexts::reasonText(p),
             p.size ? PackageTexts::sizeText(*p.size) : QString());
}

void PackageTableRows::pick(int row)
{
    // Takes -1 from a click below the rows or from Return without a cursor, and does nothing with
    // it.
    if (row < 0 || row >= rowCount())
        return;
    m_cursor = row;
    // A copy: the pick may change the rows the reference points into.
    const Package picked = package(row);
    // Nothing is repainted here; the model's pickedChanged brings the update.
    m_model.togglePick(picked);
}

// What every row of one paint draws with, worked out once per paint.
struct PackageTableRows::Look {
    QColor ink, soft, accent;
    qint64 divisor = 1;
    QDateTime now;
    QList<std::pair<int, int>> cells;
    QFont nameFont, versionFont, summaryFont, toolFont, chipFont, sizeFont;
    // QFontMetricsF has no default constructor, so each starts from a plain font until paintEvent
    // sets it.
    QFontMetricsF nameMetrics{QFont()}, versionMetrics{QFont()}, summaryMetrics{QFont()}, chipMetrics{QFont()},
        sizeMetrics{QFont()};
    QColor barTrack;
    // Indexed by the reason's value, so each value has to be below 4; a further reason needs
    // larger arrays.
    QColor chipFill[4], chipText[4]; // by PackageWhy
};

void PackageTableRows::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Look look;
    look.ink = PackageLook::primary(this);
    look.soft = PackageLook::secondary(this);
    look.accent = PackageLook::accent();
    const qint64 largest = m_model.digest() ? m_model.digest()->largestSize : 0;
    // At least 1, so that the share bars do not divide by zero when there is no digest or no known
    // size.
    look.divisor = largest < 2 ? 1 : largest;
    // Read once, so that every row of one paint words its date against the same moment.
    look.now = Clock::shared().now();
    look.cells = tableCells(width());
    look.nameFont = PackageLook::font(13, QFont::DemiBold);
    look.versionFont = PackageLook::font(12);
    look.summaryFont = PackageLook::font(11.5);
    look.toolFont = look.versionFont;
    look.chipFont = PackageLook::font(11, QFont::Medium);
    look.sizeFont = look.versionFont;
    look.nameMetrics = QFontMetricsF(look.nameFont);
    look.versionMetrics = QFontMetricsF(look.versionFont);
    look.summaryMetrics = QFontMetricsF(look.summaryFont);
    look.chipMetrics = QFontMetricsF(look.chipFont);
    look.sizeMetrics = QFontMetricsF(look.sizeFont);
    look.barTrack = PackageLook::withAlpha(look.ink, 0.08);
    for (const PackageWhy why : PackageWhys::all()) {
        const PackageLook::ReasonLook colours = PackageLook::reasonLook(why);
        look.chipFill[int(why)] = colours.fill.color();
        look.chipText[int(why)] = colours.text.color();
    }
    // Only the rows the update touches are drawn.
    const int first = std::max(0, rowAt(event->rect().top()));
    for (int row = first; row < rowCount() && m_tops[row] <= event->rect().bottom(); ++row)
        paintRow(painter, row, look);
}

void PackageTableRows::paintRow(QPainter &painter, int row, const Look &look)
{
    const Package &p = package(row);
    const QRect box = rowRect(row);
    // One background for each row: picked goes before hovered, and hovered before the stripe of
    // odd rows. The cursor's frame is drawn over any of them, and only with the focus.
    const bool picked = m_model.picked() == p.id();
    if (picked)
        painter.fillRect(box, PackageLook::withAlpha(look.accent, 0.14));
    else if (row == m_hovered)
        painter.fillRect(box, PackageLook::withAlpha(look.ink, 0.05));
    else if (row % 2 == 1)
        painter.fillRect(box, PackageLook::withAlpha(look.ink, 0.018));
    if (picked)
        painter.fillRect(QRect(box.left(), box.top(), 3, box.height()), look.accent);
    if (hasFocus() && row == m_cursor) {
        painter.setPen(QPen(PackageLook::withAlpha(look.accent, 0.8), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(box).adjusted(1.5, 0.5, -1.5, -0.5));
    }

    const double mid = box.center().y() + 0.5;
    LaidOutTexts &texts = m_texts;
    // Name, version and summary.
    {
        // The cells are read by number, 0 to 4 for name, tool, reason, date and size, so this
        // method relies on that order in PackageColumns::all(). The text starts 32 in: 22 for the
        // mark and a gap of 10.
        const auto [x, w] = look.cells[0];
        PackageLook::paintMark(painter, QRectF(x, mid - 11, 22, 22), p.tool);
        const double textX = x + 32;
        const double textWidth = w - 32;
        // The two leading spaces are the gap after the name. They are part of the text, so the
        // measured width includes them.
        const std::optional<QStaticText> version =
            p.version ? std::optional(texts.laid(QStringLiteral("  ") + *p.version, look.versionFont)) : std::nullopt;
        // The version takes at most half, and the name is cut to the rest. In a text width of 200,
        // a version 130 wide gets 100, is cut to fit, and leaves 100 for the name.
        const double versionWidth = version ? std::min(std::ceil(version->size().width()) + 2, textWidth / 2) : 0;
        // The reference binds to the returned copy and keeps it alive to the end of the block,
        // even if later texts push the entry out of the store.
        const QStaticText &name = texts.fitted(p.shownName(), look.nameFont, textWidth - versionWidth, Qt::ElideMiddle);
        const double nameHeight = look.nameMetrics.height();
        const double summaryHeight = p.summary ? look.summaryMetrics.height() + 1 : 0;
        // Centres name and summary as one block; without a summary the name is centred alone.
        const double top = mid - (nameHeight + summaryHeight) / 2;
        // A QStaticText is drawn in the painter's font, so the font it was laid out in has to be
        // set before each draw, or Qt lays it out anew.
        painter.setFont(look.nameFont);
        painter.setPen(look.ink);
        const double nameWidth = std::ceil(name.size().width());
        LaidOutTexts::draw(painter, QRectF(textX, top, nameWidth + 1, nameHeight), name);
        if (version) {
            painter.setFont(look.versionFont);
            painter.setPen(look.soft);
            LaidOutTexts::draw(painter, QRectF(textX + nameWidth, top, versionWidth, nameHeight),
                               version->size().width() <= versionWidth
                                   ? *version
                                   : texts.fitted(QStringLiteral("  ") + *p.version, look.versionFont, versionWidth,
                                                  Qt::ElideRight));
        }
        if (p.summary) {
            painter.setFont(look.summaryFont);
            painter.setPen(look.soft);
            LaidOutTexts::draw(painter, QRectF(textX, top + nameHeight + 1, textWidth, summaryHeight),
                               texts.fitted(*p.summary, look.summaryFont, textWidth, Qt::ElideRight));
        }
    }
    // Tool.
    {
        const auto [x, w] = look.cells[1];
        PackageLook::paintMark(painter, QRectF(x, mid - 8, 16, 16), p.tool);
        painter.setFont(look.toolFont);
        painter.setPen(look.soft);
        LaidOutTexts::draw(painter, QRectF(x + 23, box.top(), w - 23, box.height()),
                           texts.fitted(PackageTools::title(p.tool), look.toolFont, w - 23, Qt::ElideRight));
    }
    // Why: a chip in the reason's own colours.
    {
        const auto [x, w] = look.cells[2];
        // Cut to 16 less than the cell, because the chip adds 8 at each end; the longest text
        // makes a chip about as wide as its cell.
        const QStaticText &text = texts.fitted(PackageTexts::reasonText(p), look.chipFont, w - 16, Qt::ElideRight);
        const double chipWidth = std::ceil(text.size().width()) + 16;
        const double chipHeight = look.chipMetrics.height() + 4;
        const QRectF chip(x, mid - chipHeight / 2.0, chipWidth, chipHeight);
        const int why = int(p.why());
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.chipFill[why]);
        painter.drawRoundedRect(chip, chipHeight / 2.0, chipHeight / 2.0);
        painter.setFont(look.chipFont);
        painter.setPen(look.chipText[why]);
        LaidOutTexts::draw(painter, chip, text, Qt::AlignHCenter);
    }
    // Installed.
    if (p.installed) {
        const auto [x, w] = look.cells[3];
        painter.setFont(look.versionFont);
        painter.setPen(look.soft);
        LaidOutTexts::draw(painter, QRectF(x, box.top(), w, box.height()),
                           texts.laid(m_dates.text(*p.installed, look.now), look.versionFont));
    }
    // Size: the share bar, then the size.
    {
        const auto [x, w] = look.cells[4];
        // An unknown size shows as an ellipsis, where an unknown date shows nothing.
        const QStaticText &size = texts.laid(p.size ? PackageTexts::sizeText(*p.size) : QStringLiteral("…"), look.sizeFont);
        // At least 66, so that the bars of most rows start at the same x; only a wider text pushes
        // its bar to the left.
        const double textWidth = std::max(66.0, std::ceil(size.size().width()));
        const double right = x + w;
        painter.setFont(look.sizeFont);
        painter.setPen(look.soft);
        LaidOutTexts::draw(painter, QRectF(right - textWidth, box.top(), textWidth, box.height()), size, Qt::AlignRight);
        // With a text of 66 the bar needs a cell of at least 66 + 8 + 56 = 130; in a narrower one
        // it would start left of the cell.
        const QRectF track(right - textWidth - 8 - kBarWidth, mid - 2, kBarWidth, 4);
        // A narrowed column keeps the size and drops the bar.
        if (track.left() >= x) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.barTrack);
            painter.drawRoundedRect(track, 2, 2);
            // Relative to the largest size: a quarter of it fills 0.25 * 56 = 14 points. The fill
            // is held between 2 and the full bar, so a tiny or unknown size still shows a stub.
            const double share = double(p.size.value_or(0)) / double(look.divisor);
            const double fill = std::max(2.0, std::min(1.0, share) * kBarWidth);
            painter.setBrush(PackageLook::rgb(PackageTools::colour(p.tool)));
            painter.drawRoundedRect(QRectF(track.left(), track.top(), fill, 4), 2, 2);
        }
    }
}

void PackageTableRows::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(int(event->position().y()));
    // Moves within one row end here, so only crossing into another row costs a repaint, and then
    // of the two rows alone.
    if (row == m_hovered)
        return;
    const int before = m_hovered;
    m_hovered = row;
    update(rowRect(before));
    update(rowRect(row));
    setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PackageTableRows::leaveEvent(QEvent *)
{
    const int before = m_hovered;
    m_hovered = -1;
    update(rowRect(before));
}

void PackageTableRows::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Below the last row rowAt gives -1, which pick ignores.
    pick(rowAt(int(event->position().y())));
}

void PackageTableRows::keyPressEvent(QKeyEvent *event)
{
    const int count = rowCount();
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // Has to come before the clamp, whose upper bound would be -1, below its lower one;
        // std::clamp is undefined for that.
        if (count == 0)
            return;
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        const int before = m_cursor;
        // Without a cursor either key goes to row 0. At the ends the cursor stays: with five rows,
        // Down on row 4 gives 4 again.
        m_cursor = std::clamp(m_cursor < 0 ? 0 : m_cursor + step, 0, count - 1);
        update(rowRect(before));
        update(rowRect(m_cursor));
        // The widget keeps the keyboard focus while the cursor moves, so readers are told of the
        // row by a focus event of its own.
        if (QAccessible::isActive())
            if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(this))
                if (QAccessibleInterface *rowFace = face->child(m_cursor)) {
                    QAccessibleEvent focus(rowFace, QAccessible::Focus);
                    QAccessible::updateAccessibility(&focus);
                }
        Q_EMIT cursorMoved(rowRect(m_cursor));
        // With a panel open it follows the keys, as an information panel follows the current
        // file; with none open Return or Space opens one.
        if (m_cursor != before && m_model.picked())
            pick(m_cursor);
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        pick(m_cursor);
        return;
    default:
        // The base class ignores keys it has no use for, which lets them go on to the parent, for
        // instance to scroll.
        QWidget::keyPressEvent(event);
    }
}

bool PackageTableRows::event(QEvent *event)
{
    // The tip depends on the row under the mouse, so it is worked out here instead of being set on
    // the widget. Passing the row's rectangle makes Qt hide the tip once the mouse leaves that
    // row.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = rowAt(help->pos().y());
        if (row >= 0) {
            const Package &p = package(row);
            QToolTip::showText(help->globalPos(), p.summary.value_or(p.shownName()), this, rowRect(row));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}
