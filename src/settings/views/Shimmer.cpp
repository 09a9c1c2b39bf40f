/*
 * Runs a loading placeholder in which one host drives a phase from 0 to 1 and its blocks draw the
 * light. Showing the host schedules a delayed start, the running animation feeds setPhase, and
 * that asks the blocks to repaint. Each block then finds its host, asks it for the band and draws
 * the part that crosses its own shape. Hiding the host cancels a pending start and stops the
 * animation, so a hidden placeholder causes no repaints.
 */
#include "settings/views/Shimmer.h"

#include "platform/Clock.h"
#include "settings/MotionStyle.h"
#include "settings/ThemeColour.h"
#include "settings/views/ViewColours.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// The sweep waits a moment so a quick load never flickers, then takes 1.3 s a pass.
constexpr double kStartDelay = 0.15;
constexpr int kSweepMs = 1300;

}

Shimmer::Shimmer(QWidget *parent)
    : QWidget(parent)
    , m_sweep(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setDuration(kSweepMs);
    // A loop count of -1 repeats without end, so the sweep runs until hideEvent stops it.
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setPhase(v.toDouble()); });
}

Shimmer::~Shimmer()
{
    // The pending callback captures this object, so it is cancelled before the object goes.
    if (m_startHandle)
        Clock::shared().cancel(m_startHandle);
}

void Shimmer::setPhase(double phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    repaintBlocks();
}

bool Shimmer::isSweeping() const
{
    return m_sweep->state() == QAbstractAnimation::Running;
}

std::optional<QRectF> Shimmer::band() const
{
    if (MotionStyles::reduceMotion())
        return std::nullopt;
    const double w = width();
    const double b = std::max(60.0, 0.45 * w);
    // For a width of 200 the band is max(60, 90) = 90 wide: its left edge is at -90 for phase 0,
    // at 290 × 0.5 - 90 = 55 for phase 0.5 (centred), and at 200 for phase 1.
    return QRectF((w + b) * m_phase - b, 0, b, height());
}

double Shimmer::bandAlpha(bool dark)
{
    return dark ? 0.09 : 0.6;
}

void Shimmer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    start();
}

void Shimmer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_startHandle)
        Clock::shared().cancel(m_startHandle);
    m_startHandle = 0;
    m_sweep->stop();
}

void Shimmer::start()
{
    // A non-zero handle means a start is already waiting, so a repeated call cannot schedule a
    // second one.
    if (MotionStyles::reduceMotion() || isSweeping() || m_startHandle)
        return;
    m_startHandle = Clock::shared().after(kStartDelay, this, [this] {
        // Cleared as the callback fires, so the handle stands only for a start still pending and
        // is not cancelled later.
        m_startHandle = 0;
        m_sweep->start();
    });
}

void Shimmer::repaintBlocks()
{
    // The search is recursive, so blocks nested inside other child widgets are repainted too.
    for (SkeletonBlock *block : findChildren<SkeletonBlock *>())
        block->update();
}

SkeletonBlock::SkeletonBlock(double width, double height, double cornerRadius, QWidget *parent)
    : QWidget(parent)
    , m_width(width)
    , m_height(height)
    , m_radius(cornerRadius)
{
    setSizePolicy(width > 0 ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Rounded up so a fractional size is not cut: 10.5 becomes 11.
    setFixedHeight(int(std::ceil(height)));
    if (width > 0)
        setFixedWidth(int(std::ceil(width)));
}

QSize SkeletonBlock::sizeHint() const
{
    return QSize(m_width > 0 ? int(std::ceil(m_width)) : 100, int(std::ceil(m_height)));
}

void SkeletonBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(shape, ViewColours::withAlpha(ViewColours::primary(this), 0.08));

    Shimmer *host = nullptr;
    // Climbs to the nearest Shimmer, however deep the block sits; a block without one keeps its
    // plain fill.
    for (QWidget *up = parentWidget(); up && !host; up = up->parentWidget())
        host = qobject_cast<Shimmer *>(up);
    const auto band = host ? host->band() : std::nullopt;
    if (!band)
        return;
    // The band in this block's coordinates, masked by the block's shape.
    const QRectF here = band->translated(-mapTo(host, QPoint(0, 0)));
    // The gradient runs in block coordinates: with the band at 55 in the host and the block at 40,
    // it starts at 15. Neighbouring blocks thus show parts of one continuous band.
    QLinearGradient gradient(here.left(), 0, here.right(), 0);
    QColor white(Qt::white);
    white.setAlphaF(float(Shimmer::bandAlpha(ThemeAppearance::isDark())));
    gradient.setColorAt(0, Qt::transparent);
    gradient.setColorAt(0.5, white);
    gradient.setColorAt(1, Qt::transparent);
    painter.setClipPath(shape);
    painter.fillRect(QRectF(here.left(), 0, here.width(), height()), gradient);
}
