/*
 * Builds the Installed page and keeps it in step with PackagesModel: clicks change the model, and
 * the model's signals call the refresh methods that read it back into the widgets. One of three
 * parts shows at a time: a placeholder until there is a report, an empty page for a report without
 * packages, or the content. When the content arrives it fades in as a single picture of the scroll
 * area's viewport, so its layout has to be settled before that picture is taken. Notes and the
 * save sheet lie over the page and are placed or owned apart from its layout.
 */
#include "tools/packages/views/PackagesView.h"

#include "settings/views/ToolbarFocusRing.h"
#include "browser/views/Spinner.h"
#include "platform/Clock.h"
#include "platform/Counts.h"
#include "platform/Symbols.h"
#include "settings/ArrivalMotion.h"
#include "settings/EaseWhenMoving.h"
#include "settings/views/EasedChange.h"
#include "settings/MotionStyle.h"
#include "settings/ThemePalette.h"
#include "settings/views/Shimmer.h"
#include "settings/views/ToastView.h"
#include "settings/views/WrappingLayout.h"
#include "tools/packages/PackagesModel.h"
#include "tools/packages/views/PackageDetails.h"
#include "tools/packages/views/PackageLook.h"
#include "tools/packages/views/PackageTable.h"
#include "tools/packages/views/PackageTexts.h"
#include "tools/packages/views/SaveListSheet.h"
#include "tools/packages/views/TidyViews.h"
#include "settings/views/ReaderHidden.h"

#include <QClipboard>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVariantAnimation>
#include <QVBoxLayout>

// The page's one shown part (the placeholder, the empty page or the content), the others
// hidden. A stacked widget would do, but it asks every part for its height at each layout,
// so each report that arrived shaped the hidden parts' wrapped texts again.
class PackagesShownPart : public QWidget {
public:
    explicit PackagesShownPart(QWidget *parent) : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }
    // The first part added is shown and becomes the current one; parts added later start hidden.
    // The page adds the placeholder first, so that is what shows until setCurrentWidget picks
    // another.
    void addWidget(QWidget *part)
    {
        layout()->addWidget(part);
        part->setVisible(!m_current);
        if (!m_current)
            m_current = part;
    }
    QWidget *currentWidget() const { return m_current; }
    void setCurrentWidget(QWidget *part)
    {
        // Reports arrive one after another with the same part wanted, and then nothing is shown,
        // hidden or laid out again.
        if (part == m_current)
            return;
        // The new part shows before the old one hides, so the keyboard never falls out of the page.
        part->show();
        if (m_current)
            m_current->hide();
        m_current = part;
    }

private:
    QWidget *m_current = nullptr;
};

namespace {

// Every tool's segment of the space bar is at least this wide; the rest goes by size.
constexpr double kSegmentMinimum = 12;
constexpr double kSegmentGap = 2;
// How the bar grows when it first shows (seconds).
constexpr int kGrowMs = 600;
// The most names the left-behind warning lists.
constexpr int kLeftBehindNames = 4;

// The page's arrival over what is on screen: one picture of it, taken at the first frame,
// faded and moved down by `dy` at each, so that no frame lays out or draws the page again.
// The picture's memory is the page's, kept from one arrival to the next: each arrival draws
// into it again while its size and pixel ratio stay.
class ArrivalFade : public QGraphicsEffect {
public:
    // The picture is held by reference and belongs to the page, so it must be there for as long as
    // this effect draws.
    ArrivalFade(QWidget *source, QPixmap &picture) : QGraphicsEffect(source), m_source(source), m_picture(picture) {}
    void set(double opacity, int dy)
    {
        if (opacity == m_opacity && dy == m_dy)
            return;
        m_opacity = opacity;
        m_dy = dy;
        update();
    }
    bool taken() const { return m_taken; }

protected:
    void draw(QPainter *painter) override
    {
        if (!m_taken) {
            // What the effect's own picture would be (the source in device pixels, no pad),
            // drawn while the effect is drawing, so the source paints itself without it.
            const QRect area = painter->worldTransform().mapRect(QRectF(m_source->rect())).toAlignedRect();
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
            // A source of 600 by 400 at a pixel ratio of 2 needs 1200 by 800 pixels. Marking the
            // picture with the ratio makes it draw at 600 by 400 again, and a picture that already
            // fits is kept.
            const QSize pixels = area.size() * ratio;
            if (m_picture.size() != pixels || m_picture.devicePixelRatio() != ratio) {
                m_picture = QPixmap(pixels);
                m_picture.setDevicePixelRatio(ratio);
            }
            // The picture may still hold the last arrival, and the render below leaves out the
            // widget's own background, so without this fill old pixels would show through the
            // gaps.
            m_picture.fill(Qt::transparent);
            m_source->render(&m_picture, QPoint(), QRegion(), QWidget::DrawChildren);
            m_offset = area.topLeft();
            // From here the effect draws only the picture: a change to the page isn't seen until
            // the effect is taken off. A new arrival gets a new effect, which starts with this
            // flag down.
            m_taken = true;
        }
        painter->save();
        // The offset was already mapped through the painter's transform when the picture was
        // taken. Left in place, the transform would apply twice: a source 40 down would be drawn
        // 80 down.
        painter->setWorldTransform(QTransform());
        painter->setOpacity(m_opacity);
        painter->drawPixmap(m_offset + QPoint(0, m_dy), m_picture);
        painter->restore();
    }

private:
    QWidget *m_source;
    QPixmap &m_picture;
    double m_opacity = 1;
    int m_dy = 0;
    bool m_taken = false;
    QPoint m_offset;
};

// No digest counts as unmeasured too, so callers can ask before the first report and leave the
// sizes out.
bool unmeasured(const PackagesModel &model)
{
    return !model.digest() || model.digest()->unmeasured;
}

// The text is fixed as plain, since a label left to itself guesses, and a text with tags in it
// would be read as markup.
QLabel *pageLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Starts from the widget's own palette, so the text colour changes and its other colours stay.
void tint(QWidget *widget, const QColor &colour)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    widget->setPalette(colours);
}

// The bar of space by tool: one segment per tool in the report, 12 points each plus its
// share of the rest by size; dimmed while sizes are being added up, and the tools other
// than the chosen one faint while a tool is chosen.
class SpaceBar : public QWidget {
public:
    explicit SpaceBar(PackagesModel &model, QWidget *parent) : QWidget(parent), m_model(model)
    {
        setFixedHeight(14);
        setAccessibleName(PackageTexts::text("Space by tool", nullptr));
        m_grow = new QVariantAnimation(this);
        m_grow->setDuration(kGrowMs);
        m_grow->setEasingCurve(MotionAnimation::curveB(kGrowMs / 1000.0).easingCurve());
        // m_move can be connected here because its member initialiser has run before this body;
        // m_grow is made in the body, so its connection has to come after the lines that make it.
        connect(m_move, &EaseWhenMoving::changed, this, qOverload<>(&QWidget::update));
        connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_grown = value.toDouble();
            update();
        });
    }
    // Grows from nothing when a motion style is in force and reduce motion is off.
    void grow()
    {
        if (!MotionStyles::effective() || MotionStyles::reduceMotion()) {
            m_grown = 1;
            return;
        }
        // Set at once rather than left to the animation's first step, so a paint that comes in
        // between doesn't flash the bar at its full width.
        m_grown = 0;
        m_grow->stop();
        m_grow->setStartValue(0.0);
        m_grow->setEndValue(1.0);
        m_grow->start();
    }
    double grown() const { return m_grown; }
    // A change of the total size moves the segments from where they stood to their new
    // widths, eased as a moving value.
    void follow()
    {
        // -1 stands for a total not known. Neither the first known total nor a missing digest
        // starts a move, and an unchanged total only repaints the bar.
        const qint64 total = m_model.digest() ? m_model.digest()->totalSize : -1;
        if (m_total >= 0 && total >= 0 && total != m_total) {
            m_from = shownSegments();
            m_move->jump(0);
            m_move->setTarget(1);
        }
        m_total = total;
        update();
    }
    int moves() const { return m_move->moves(); }
    // Mixes m_from and the present segments by the move's value: a width of 40 going to 60 is 45
    // at 0.25. With the move finished, or with a different number of segments on the two sides,
    // which can't be paired by place, the present segments are returned as they are.
    QList<QRectF> shownSegments() const
    {
        QList<QRectF> rects = segments();
        const double t = m_move->value();
        if (t >= 1 || m_from.size() != rects.size())
            return rects;
        for (qsizetype i = 0; i < rects.size(); ++i) {
            const QRectF &a = m_from.at(i), &b = rects.at(i);
            rects[i] = QRectF(a.x() + (b.x() - a.x()) * t, b.y(), a.width() + (b.width() - a.width()) * t, b.height());
        }
        return rects;
    }
    QList<QRectF> segments() const
    {
        QList<QRectF> rects;
        if (!m_model.digest())
            return rects;
        const QList<PackageReport::ToolSummary> &tools = m_model.digest()->tools;
        const qint64 total = m_model.digest()->totalSize;
        // An empty total would divide by zero. With 1 as the divisor, tools of size 0 simply get
        // the minimum width each.
        const double divisor = total < 2 ? 1 : double(total);
        const int n = int(tools.size());
        // With three tools in 340 points, the gaps take 4 and the minimums 36, which leaves 300 to
        // share. Sizes of 50, 30 and 20 out of 100 then give widths of 162, 102 and 72, and with
        // the gaps the bar is full again. A bar too narrow for its minimums shares nothing rather
        // than a negative width.
        const double spare = std::max(0.0, width() - kSegmentGap * (n - 1) - kSegmentMinimum * n);
        double x = 0;
        for (const PackageReport::ToolSummary &summary : tools) {
            // The growth scales the widths but not the gaps, so the segments start as nothing near
            // the leading edge and spread out to their places.
            const double w = (double(summary.size) * spare / divisor + kSegmentMinimum) * m_grown;
            rects << QRectF(x, 0, w, height());
            x += w + kSegmentGap;
        }
        return rects;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_model.digest())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // The segments are plain rectangles; the clip is what rounds the two ends of the bar. It
        // is set before any of them is filled.
        painter.setClipPath(capsule);
        painter.setOpacity(unmeasured(m_model) ? 0.35 : 1.0);
        const QList<PackageReport::ToolSummary> &tools = m_model.digest()->tools;
        // There is one rectangle for each tool, in the digest's order, so one index serves both
        // lists below. A change to segments() that skipped a tool would give the wrong colours to
        // those after it.
        const QList<QRectF> rects = shownSegments();
        for (int i = 0; i < rects.size(); ++i) {
            QColor colour = PackageLook::rgb(PackageTools::colour(tools[i].tool));
            if (m_model.tool() && m_model.tool() != tools[i].tool)
                colour.setAlphaF(0.25f);
            painter.fillRect(rects[i], colour);
        }
    }

private:
    PackagesModel &m_model;
    QVariantAnimation *m_grow;
    double m_grown = 1;
    EaseWhenMoving *m_move = new EaseWhenMoving(0.35, 1, this);
    QList<QRectF> m_from;
    qint64 m_total = -1;
};

// The orange line over the table that names the packages left behind.
class LeftBehindLine : public QPushButton {
public:
    explicit LeftBehindLine(QWidget *parent) : QPushButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        setFixedHeight(QFontMetrics(PackageLook::font(13)).height() + 20);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor orange(0xFF, 0x95, 0x00);
        // This paint replaces the button's own, so the keyboard focus has to be drawn here, as a
        // thin orange outline.
        painter.setPen(hasFocus() ? QPen(orange, 1) : Qt::NoPen);
        painter.setBrush(PackageLook::withAlpha(orange, 0.13));
        // Half a point in from each side, the one-point outline falls wholly inside the widget
        // instead of being cut at its edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        PackageLook::paintSymbol(painter, QRectF(14, height() / 2.0 - 7, 14, 14), QStringLiteral("exclamationmark.circle.fill"),
                                 orange.darker(115));
        painter.setFont(PackageLook::font(13));
        painter.setPen(orange.darker(140));
        const QRect textBox(14 + 14 + 10, 0, width() - 38 - 14, height());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetrics(painter.font()).elidedText(text(), Qt::ElideRight, textBox.width()));
    }
};

}

PackagesView::PackagesView(PackagesModel &model, std::function<void(const QString &)> openFolder, QWidget *parent)
    : QWidget(parent), m_model(model), m_openFolder(std::move(openFolder))
{
    setObjectName(QStringLiteral("packagesView"));
    setAccessibleName(PackageTexts::text("Installed", nullptr));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_scroll = new QScrollArea(this);

    // Tab goes from control to control inside it, never to the scrolling frame itself.

    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget();
    column->setAutoFillBackground(false);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(28, 24, 28, 24 + 40);
    columnLayout->setSpacing(16);
    m_stack = new PackagesShownPart(column);
    columnLayout->addWidget(m_stack);
    // The stretch takes the height left over, so a short part stays at the top of the page.
    columnLayout->addStretch();
    m_scroll->setWidget(column);
    // The viewport and the column paint no background, so the one drawn in paintEvent shows
    // through them and stays still while the content fades over it.
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);

    m_placeholder = makePlaceholder();
    m_empty = makeEmpty();
    // Made before makeHead() is called, which gives it to the head's card as parent.
    m_content = new QWidget();
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(16);
    content->addWidget(makeHead());
    m_leftBehind = new LeftBehindLine(m_content);
    m_leftBehind->setObjectName(QStringLiteral("leftBehind"));
    m_leftBehind->setToolTip(PackageTexts::text("Show what was left behind", nullptr));
    connect(m_leftBehind, &QPushButton::clicked, this, [this] {
        if (!m_model.digest() || m_model.digest()->leftBehind.isEmpty())
            return;
        // leftBehind holds places in the report's package list, not ids. They count only for the
        // report they came with, so the place is turned into an id here, and the id is what the
        // model keeps.
        m_model.setPicked(m_model.report()->packages.at(m_model.digest()->leftBehind.first()).id());
    });
    content->addWidget(m_leftBehind);
    auto *filters = new QVBoxLayout();
    filters->setSpacing(8);
    m_why = new WhyFilters(m_model, m_content);
    m_tidyFilters = new TidyFilters(m_model, m_content);
    filters->addWidget(m_why);
    filters->addWidget(m_tidyFilters);
    content->addLayout(filters);
    m_table = new PackageTable(m_model, m_content);
    connect(m_table->rows(), &PackageTableRows::cursorMoved, this, [this](const QRect &row) {
        // The table lies inside the page's scroll area, so the page does the scrolling and the
        // row's place has to be put in the scrolled widget's coordinates. The margin is a full row
        // height around the centre: a 30-point row centred at 315 keeps 285 to 345 in view, half a
        // row more on either side.
        const QPoint at = m_table->rows()->mapTo(m_scroll->widget(), row.center());
        m_scroll->ensureVisible(at.x(), at.y(), 0, row.height());
    });
    content->addWidget(m_table);
    m_tidyList = new TidyList(m_model, [this](const QString &text, const QString &note) { copy(text, note); }, m_content);
    content->addWidget(m_tidyList);
    for (QWidget *part : {m_placeholder, m_empty, m_content})
        m_stack->addWidget(part);

    m_divider = new QFrame(this);
    static_cast<QFrame *>(m_divider)->setFrameShape(QFrame::VLine);
    outer->addWidget(m_divider);
    PackageDetails::Actions actions;
    actions.openFolder = m_openFolder;
    actions.copy = [this](const QString &text, const QString &note) { copy(text, note); };
    m_details = new PackageDetails(m_model, actions, this);
    m_details->setFixedWidth(330);
    outer->addWidget(m_details);

    m_toast = new ToastView(this);
    m_toast->hide();
    connect(m_toast, &ToastView::closeRequested, this, [this] { m_toast->hide(); });
    m_noteTimer = new ClockTimer(this);
    m_noteTimer->setInterval(kNoteSeconds);
    connect(m_noteTimer, &ClockTimer::timeout, m_toast, &QWidget::hide);

    // Escape closes the package's panel while the page has the keyboard.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut holds only while the focus is in this page or a widget inside it, so Escape
    // keeps its meaning elsewhere in the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        // The panel isn't hidden here: refreshPanel does that when the model says the pick has
        // changed, the same way for each cause.
        if (m_model.picked())
            m_model.setPicked(std::nullopt);
    });

    ArrivalMotion::Options options;
    options.vertical = true;
    options.onAppear = true;
    options.showsTable = [] { return false; };
    options.crossFadesBesideTables = true;
    options.neverBlank = false;
    options.make = [](std::optional<MotionStyle> style) { return MotionStyles::contentArrival(style); };
    m_arrival = new ArrivalMotion(options, this);
    connect(m_arrival, &ArrivalMotion::changed, this, &PackagesView::placeArrival);

    // Qt calls slots in the order they were connected. The table and the lists were built above,
    // so what they connect in their constructors runs before the page's own slots.
    connect(&m_model, &PackagesModel::reportChanged, this, &PackagesView::refreshState);
    // After the table's rows took their new height.
    connect(&m_model, &PackagesModel::rowsChanged, this, &PackagesView::layOutBeforePicture);
    connect(&m_model, &PackagesModel::readingChanged, this, &PackagesView::refreshHead);
    connect(&m_model, &PackagesModel::toolChanged, this, &PackagesView::refreshToolChips);
    connect(&m_model, &PackagesModel::lensChanged, this, &PackagesView::refreshLens);
    connect(&m_model, &PackagesModel::pickedChanged, this, &PackagesView::refreshPanel);
    // The panel depends on the report as well as on the pick, since the picked package has to be
    // found in it, so a new report asks again.
    connect(&m_model, &PackagesModel::reportChanged, this, &PackagesView::refreshPanel);
    connect(&m_model, &PackagesModel::savesListChanged, this, &PackagesView::refreshSheet);
    // The model may already hold a report, a lens or a pick when the page is made, and no signal
    // would come for those, so the page reads them once now.
    refreshState();
    refreshLens();
    refreshPanel();
    // A ring shows which of the page's controls has the keyboard (most draw none of their own).
    new ToolbarFocusRing(this);
}

PackagesView::~PackagesView()
{
    // The sheet's parent is the window, not this page, so it would outlive the page while its
    // hooks still call into it. Deleting is harmless when there is no sheet, as the pointer is
    // null then.
    delete m_sheet.data();
}

QWidget *PackagesView::makePlaceholder()
{
    // Made without a parent, like the empty page and the content; the stack's layout gives each of
    // them one when it is added.
    auto *shimmer = new Shimmer();
    shimmer->setObjectName(QStringLiteral("loading"));
    auto *column = new QVBoxLayout(shimmer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    auto *spinner = new Spinner(shimmer, 14, 2);
    spinner->setFixedSize(18, 18);
    row->addWidget(spinner);
    QLabel *looking = pageLabel(PackageTexts::text("Looking through your tools…", nullptr), PackageLook::font(13), shimmer);
    tint(looking, PackageLook::secondary(this));
    row->addWidget(looking);
    row->addStretch();
    column->addLayout(row);
    column->addWidget(new SkeletonBlock(0, 128, 16, shimmer));
    for (int i = 0; i < 6; ++i)
        column->addWidget(new SkeletonBlock(0, 30, 7, shimmer));
    column->addStretch();
    return shimmer;
}

QWidget *PackagesView::makeEmpty()
{
    auto *empty = new QWidget();
    empty->setObjectName(QStringLiteral("noPackages"));
    auto *column = new QVBoxLayout(empty);
    column->setContentsMargins(0, 40, 0, 40);
    column->setSpacing(10);
    auto *symbol = new QLabel(empty);
    ReaderHidden::mark(symbol);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("shippingbox"), 44, PackageLook::secondary(this), devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    QLabel *title = pageLabel(PackageTexts::text("No packages found", nullptr), PackageLook::font(20, QFont::Bold), empty);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *line = pageLabel(PackageTexts::text("Quendo didn't find Homebrew, npm, pip, pipx, Cargo, RubyGems or Go on this computer.",
                                                nullptr),
                             PackageLook::font(13), empty);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    tint(line, PackageLook::secondary(this));
    column->addWidget(line);
    column->addStretch();
    // The symbol is marked as hidden from screen readers, so the page itself carries the words.
    // They are read back from the labels, which keeps the two alike.
    empty->setAccessibleName(title->text());
    empty->setAccessibleDescription(line->text());
    return empty;
}

// Builds the card with its count, subtitle and busy texts empty and no chips in the row;
// refreshHead and refreshToolChips fill them from the model. It uses m_content, so that has to
// exist first.
QWidget *PackagesView::makeHead()
{
    auto *card = new PackageCard(16, m_content);
    card->setObjectName(QStringLiteral("headCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(22, 18, 22, 18 + 6);
    column->setSpacing(14);

    auto *line = new QHBoxLayout();
    line->setSpacing(12);
    m_count = pageLabel({}, PackageLook::font(30, QFont::Bold), card);
    m_count->setObjectName(QStringLiteral("count"));
    line->addWidget(m_count, 0, Qt::AlignBaseline);
    // From here the count's text is set through this object, as the subtitle's is through its own;
    // refreshHead never writes to the two labels directly.
    m_countMotion = new EasedChange(m_count, 0.35);
    m_subtitle = pageLabel({}, PackageLook::font(15), card);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    tint(m_subtitle, PackageLook::secondary(this));
    // The subtitle wraps rather than widen the page past a narrow window with the panel open.
    m_subtitle->setWordWrap(true);
    line->addWidget(m_subtitle, 1, Qt::AlignBaseline);
    m_subtitleMotion = new EasedChange(m_subtitle, 0.35);
    m_busy = new QWidget(card);
    auto *busy = new QHBoxLayout(m_busy);
    busy->setContentsMargins(0, 0, 0, 0);
    busy->setSpacing(6);
    auto *spinner = new Spinner(m_busy, 12, 1.5);
    spinner->setFixedSize(14, 14);
    busy->addWidget(spinner);
    m_busyText = pageLabel({}, PackageLook::font(12), m_busy);
    m_busyText->setObjectName(QStringLiteral("busy"));
    m_busyText->setWordWrap(true);
    tint(m_busyText, PackageLook::secondary(this));
    busy->addWidget(m_busyText);
    line->addWidget(m_busy, 0, Qt::AlignVCenter);
    m_saveList = new QPushButton(Symbols::icon(QStringLiteral("square.and.arrow.down")), PackageTexts::text("Save List…", nullptr),
                                 card);
    m_saveList->setObjectName(QStringLiteral("saveList"));
    m_saveList->setToolTip(PackageTexts::text("Save what you installed, to set up a new computer the same way", nullptr));
    // Only raises the model's flag. refreshSheet opens the sheet when the model reports the
    // change, so whatever else sets the flag opens it too.
    connect(m_saveList, &QPushButton::clicked, this, [this] { m_model.setSavesList(true); });
    line->addWidget(m_saveList, 0, Qt::AlignVCenter);
    m_refresh = new QPushButton(Symbols::icon(QStringLiteral("arrow.clockwise")), PackageTexts::text("Refresh", nullptr), card);
    m_refresh->setObjectName(QStringLiteral("refresh"));
    m_refresh->setToolTip(PackageTexts::text("Read the tools' packages again. Quendo only reads them; nothing is removed.", nullptr));
    // Asks with true, unlike showEvent, whose request the model may skip when the last scan is
    // recent.
    connect(m_refresh, &QPushButton::clicked, this, [this] { m_model.scan(true); });
    line->addWidget(m_refresh, 0, Qt::AlignVCenter);
    column->addLayout(line);

    m_spaceBar = new SpaceBar(m_model, card);
    m_spaceBar->setObjectName(QStringLiteral("spaceBar"));
    column->addWidget(m_spaceBar);

    m_chipRow = new QWidget(card);
    m_chipRow->setAccessibleName(PackageTexts::text("Tools", nullptr));
    // The chips keep to the leading edge and wrap when the page is narrow.
    auto *chips = new WrappingLayout(8, 8, m_chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_chipRow);
    return card;
}

void PackagesView::refreshState()
{
    QWidget *wanted = !m_model.report() ? m_placeholder : m_model.report()->packages.isEmpty() ? m_empty : m_content;
    // Worked out before the switch below: after it the content is already the current part, and no
    // arrival would be seen.
    const bool arriving = wanted == m_content && m_stack->currentWidget() != m_content;
    m_stack->setCurrentWidget(wanted);
    refreshHead();
    refreshToolChips();
    refreshLeftBehind();
    // Nothing plays on a hidden page. If the content came while the page was hidden, showEvent
    // starts the same two motions.
    if (arriving && isVisible()) {
        static_cast<SpaceBar *>(m_spaceBar)->grow();
        m_arrival->appeared();
    }
}

void PackagesView::refreshHead()
{
    // Called for reading changes too, which can come before there is any report; the head is out
    // of sight then and keeps its texts.
    if (!m_model.report() || !m_model.digest())
        return;
    const PackageReport &report = *m_model.report();
    const int count = int(report.packages.size());
    m_countMotion->setText(
        Counts::text(count, PackageTexts::text("%1 package", nullptr), PackageTexts::text("%1 packages", nullptr)), count);
    const int tools = int(m_model.digest()->tools.size());
    const bool open = unmeasured(m_model);
    const double total = double(m_model.digest()->totalSize);
    // While sizes are still being added up the subtitle leaves the total out, since a half-done
    // sum would read as the real one: “from 3 tools” first, and “4.2 GB on your computer, from 3
    // tools” once measured. The tool count goes in first, and arg then fills the marker that is
    // left with the size.
    if (open)
        m_subtitleMotion->setText(Counts::text(tools, PackageTexts::text("from %1 tool", nullptr),
                                         PackageTexts::text("from %1 tools", "Installed: beside the package count while sizes "
                                                                             "are still added up, how many tools the packages "
                                                                             "are from; the value is how many.")),
                                  total);
    else
        m_subtitleMotion->setText(Counts::text(tools, PackageTexts::text("%2 on your computer, from %1 tool", nullptr),
                                         PackageTexts::text("%2 on your computer, from %1 tools",
                                                            "Installed: beside the package count, the space they take and "
                                                            "how many tools they're from; the values are a size (“4.2 GB”) "
                                                            "and how many tools."))
                                      .arg(PackageTexts::sizeText(m_model.digest()->totalSize)),
                                  total);
    m_busy->setVisible(m_model.isReading());
    // Open sizes come first, then caches, and a plain second look is what remains. The text is set
    // while the label is hidden too.
    m_busyText->setText(open ? PackageTexts::text("Adding up sizes…", nullptr)
                             : m_model.addsCaches() ? PackageTexts::text("Adding up caches…", nullptr)
                                                    : PackageTexts::text("Looking again…", nullptr));
    // A read can't be asked for again from the button while one is under way.
    m_refresh->setEnabled(!m_model.isReading());
    // Comes with reading changes as well as with reports, so the bar is at least repainted and its
    // dimming follows the model.
    static_cast<SpaceBar *>(m_spaceBar)->follow();
}

int PackagesView::spaceBarMoves() const
{
    return static_cast<SpaceBar *>(m_spaceBar)->moves();
}

void PackagesView::refreshToolChips()
{
    // Each tool keeps its chip while the reports of a read arrive: making and showing a
    // dozen chips again for each cost a frame. The chip whose click changed the tool is
    // still in its click: chips that go, go afterwards.
    QHash<PackageTool, PackageChip *> before;
    // The old chips by tool. The loop below takes out those that stay, so what is left over at the
    // end belongs to tools no longer in the report. With Homebrew, npm and pip before and
    // Homebrew, pip and Cargo now, two chips stay, Cargo gets a new one and npm's is left to
    // remove.
    for (PackageChip *chip : std::as_const(m_toolChips))
        before.insert(m_toolChipTools.value(chip), chip);
    QList<PackageChip *> chips;
    if (m_model.digest()) {
        const bool measured = !unmeasured(m_model);
        for (const PackageReport::ToolSummary &summary : m_model.digest()->tools) {
            PackageChip *chip = before.take(summary.tool);
            if (!chip) {
                chip = new PackageChip(m_chipRow);
                chip->setObjectName(QStringLiteral("tool.") + PackageTools::rawValue(summary.tool));
                // The tool is copied into the handler, because summary refers into a digest that
                // the next report replaces while the chip lives on. A click on the chosen tool
                // clears the choice, so the same chip turns the filter on and off.
                connect(chip, &QAbstractButton::clicked, this, [this, tool = summary.tool] {
                    m_model.setTool(m_model.tool() == tool ? std::nullopt : std::optional<PackageTool>(tool));
                });
                m_toolChipTools.insert(chip, summary.tool);
            }
            PackageChip::Face face;
            face.title = PackageTools::title(summary.tool);
            // Before the sizes are known the chip shows its package count alone, such as “12”;
            // afterwards the size follows, as in “12 · 340 MB”.
            face.count = measured ? PackageTexts::text("%1 · %2", nullptr)
                                        .arg(QLocale().toString(summary.count), PackageTexts::sizeText(summary.size))
                                  : QLocale().toString(summary.count);
            face.swatch = PackageTools::colour(summary.tool);
            face.mark = summary.tool;
            face.alwaysBold = true;
            face.radius = 7;
            face.inset = 10;
            face.spacing = 7;
            chip->setFace(face);
            const bool on = m_model.tool() == summary.tool;
            // The chip's state comes from the model and not from the click, so at most the one
            // chosen tool's chip is on, also when the choice was made elsewhere.
            chip->setOn(on);
            chip->setToolTip(on ? PackageTexts::text("Show every tool's packages", nullptr)
                                : PackageTexts::text("Show only %1's packages", nullptr).arg(PackageTools::title(summary.tool)));
            chips << chip;
        }
    }
    for (PackageChip *chip : std::as_const(before)) {
        // A chip on its way out loses its tool and its object name at once. It lives until the
        // event loop deletes it, and by name it could otherwise be found beside a newer chip for
        // the same tool.
        m_toolChipTools.remove(chip);
        chip->setObjectName(QString());
        chip->hide();
        chip->deleteLater();
    }
    // Compares the chips themselves and their order. A report that changes only counts or sizes
    // leaves the layout alone, as the faces were already updated above.
    if (chips != m_toolChips) {
        QLayout *row = m_chipRow->layout();
        // takeAt hands over the layout's item, not the chip, so deleting the item leaves the
        // widget alive to be added again in the new order.
        while (QLayoutItem *item = row->takeAt(0))
            delete item;
        for (PackageChip *chip : std::as_const(chips))
            row->addWidget(chip);
        m_toolChips = chips;
    }
    // The bar fades the tools that aren't chosen, and a change of tool reaches it only through
    // this call.
    m_spaceBar->update();
}

void PackagesView::refreshLeftBehind()
{
    static const QList<int> none;
    // Before the first digest an empty list stands in, which hides the line. Being static, it
    // outlives the reference taken to it.
    const QList<int> &left = m_model.digest() ? m_model.digest()->leftBehind : none;
    m_leftBehind->setVisible(!left.isEmpty());
    if (left.isEmpty())
        return;
    QStringList names;
    // The places in leftBehind are looked up in the same report's packages. Six left behind give
    // four names and “…”; exactly four give the names alone.
    for (int i = 0; i < std::min<int>(kLeftBehindNames, int(left.size())); ++i)
        names << m_model.report()->packages.at(left[i]).shownName();
    QString shown = names.join(QStringLiteral(", "));
    if (left.size() > kLeftBehindNames)
        shown += QStringLiteral("…");
    const char *comment = "Installed: the orange line over the table: packages that came with one that's gone; the "
                          "values are how many, then the first few names (“libpng, xz, zstd…”).";
    // The names go in by replacing their own marker once the count is settled, which works for the
    // singular text too, where the 1 is written out and only %2 is left.
    m_leftBehind->setText(Counts::text(left.size(), PackageTexts::text("1 left behind: %2 · nothing needs it now", comment),
                                       PackageTexts::text("%1 left behind: %2 · nothing needs them now", comment))
                              .replace(QStringLiteral("%2"), shown));
    // The painted line may be cut short with an ellipsis, so screen readers get the whole text
    // from here.
    m_leftBehind->setAccessibleName(m_leftBehind->text());
}

// A chosen lens puts the tidy list in the table's place. Both filter rows above stay as they are,
// and the two are switched together so that exactly one of them is set to show.
void PackagesView::refreshLens()
{
    const bool list = m_model.lens().has_value();
    m_table->setVisible(!list);
    m_tidyList->setVisible(list);
}

void PackagesView::refreshPanel()
{
    // Asks for the package and not just the pick: an id with no package behind it closes the
    // panel. The scroll area is the only stretching part of the row, so it gives up the panel's
    // 330 points and takes them back when the panel closes.
    const bool shown = m_model.pickedPackage().has_value();
    m_divider->setVisible(shown);
    m_details->setVisible(shown);
}

void PackagesView::refreshSheet()
{
    if (m_model.savesList()) {
        // The flag may be reported again while the sheet is open, and a second sheet must not
        // follow. Without a report there is nothing to list.
        if (m_sheet || !m_model.report())
            return;
        SaveListSheet::Hooks hooks;
        // Closing goes through the model: the flag drops, its signal comes back to this method,
        // and the branch at the end takes the sheet down.
        hooks.close = [this] { m_model.setSavesList(false); };
        hooks.show = [this](const QString &note, bool failed) { show(note, failed); };
        // Unlike the page's own copy(), this shows no note; the sheet has the show hook for that.
        hooks.copy = [](const QString &text) {
            QClipboard *clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(text);
        };
        m_sheet = new SaveListSheet(*m_model.report(), hooks, window());
        // A sheet closed by other means than the flag deletes itself, and the guarded pointer then
        // empties without help.
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        m_sheet->show();
        return;
    }
    if (m_sheet) {
        // The member is cleared before the sheet is hidden, so anything that hiding sets off finds
        // no sheet here. The close hook can lead to this point from inside the sheet's own code,
        // so it is deleted later and not on the spot.
        SaveListSheet *sheet = m_sheet;
        m_sheet = nullptr;
        sheet->hide();
        sheet->deleteLater();
    }
}

void PackagesView::show(const QString &note, bool failed)
{
    Toast toast(note);
    toast.isError = failed;
    m_toast->setToast(toast);
    m_toast->adjustSize();
    m_toast->show();
    m_toast->raise();
    // Placed after the toast has its new text, because its size is taken from the size hint.
    placeNote();
    // A new note replaces the old one and gets its own full time.
    m_noteTimer->start();
}

void PackagesView::copy(const QString &text, const QString &note)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    show(note);
}

QString PackagesView::note() const
{
    // Empty once the note has gone, though the toast itself keeps its last message.
    return m_toast->isVisible() ? m_toast->toast().message : QString();
}

bool PackagesView::noteIsError() const
{
    return m_toast->isVisible() && m_toast->toast().isError;
}

void PackagesView::placeNote()
{
    // Centred, 18 points above the lower edge: a note of 300 by 50 on a page of 1000 by 700 lands
    // at 350, 632. It leaves at least 20 points at either side and is at most 200 high, so a long
    // note can't cover the page.
    const QSize size = m_toast->sizeHint().boundedTo(QSize(width() - 40, 200));
    m_toast->setGeometry((width() - size.width()) / 2, height() - size.height() - 18, size.width(), size.height());
}

void PackagesView::placeArrival()
{
    // The fade lies on the scroll area's viewport: an effect renders its widget whole into
    // one picture at every frame, and the content is as tall as every row of the table.
    QWidget *faded = m_scroll->viewport();
    const double opacity = m_arrival->opacity();
    // Cut to whole points, so a last fraction of a point counts as no movement and lets the effect
    // go below.
    const int dy = int(m_arrival->offset().y());
    // Follows the arrival at each of its steps. The effect is made at the first step that differs
    // from the page at rest, and an opacity of 0.999 or more with no offset counts as at rest, so
    // the end needn't hit 1 exactly.
    if (opacity < 0.999 || dy != 0) {
        auto *effect = dynamic_cast<ArrivalFade *>(faded->graphicsEffect());
        if (!effect) {
            effect = new ArrivalFade(faded, m_fadePicture);
            faded->setGraphicsEffect(effect);
            // Has to come after the effect is set, since it does nothing unless it finds an effect
            // whose picture isn't taken yet.
            layOutBeforePicture();
        }
        effect->set(opacity, dy);
    } else if (faded->graphicsEffect()) {
        // Removing the effect also deletes it, and the live page is drawn again. The picture stays
        // in the page, ready for the next arrival.
        faded->setGraphicsEffect(nullptr);
    }
}

void PackagesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each appearance asks for a scan; the model skips it within 300 s of the last.
    m_model.scan(false);
    // Plays for a page that is shown with its content already in place, and the flag keeps later
    // shows from playing it again from here.
    if (m_stack->currentWidget() == m_content && !m_arrived) {
        m_arrived = true;
        static_cast<SpaceBar *>(m_spaceBar)->grow();
        m_arrival->appeared();
    }
}

void PackagesView::layOutBeforePicture()
{
    // The page is laid out before the fade's picture is taken, not a turn after it: the
    // scroll bar the new content needs is in the picture, and the page at rest is drawn at
    // the width the picture shows. Each part's new size asks its parent to lay out again in
    // a request of its own, so the requests are handled once for each level of the page.
    const auto *effect = dynamic_cast<ArrivalFade *>(m_scroll->viewport()->graphicsEffect());
    // Row changes call this at any time; outside the short span between setting the effect and its
    // first drawing there is nothing to settle.
    if (!effect || effect->taken())
        return;
    // The null receiver means every widget of the program with a layout request waiting, not just
    // this page's, while other kinds of event stay queued. The fixed count keeps the loop from
    // running on if layouts go on asking, and a page nested deeper than ten levels would need a
    // higher one.
    for (int level = 0; level < 10; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Frees the picture unless an effect is still in place: it draws from that same picture by
// reference and, once taken, wouldn't take it again.
void PackagesView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden page keeps no picture of itself.
    if (!m_scroll->viewport()->graphicsEffect())
        m_fadePicture = QPixmap();
}

void PackagesView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The toast is in no layout, so it has to be moved by hand when the page changes size.
    if (m_toast->isVisible())
        placeNote();
}

void PackagesView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A theme may name no background, and the palette's window colour is used then.
    const std::optional<ThemeColour> background = ThemePalette::current().background;
    painter.fillRect(rect(), background ? background->color() : palette().color(QPalette::Window));
}
