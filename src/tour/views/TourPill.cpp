/*
 * Draws a capsule-shaped row of text choices and a small round page dot, both sized for the tour's
 * pages. Setting new labels rebuilds the row's child buttons, lays them out left to right and
 * marks the current one again. A click only emits the picked index; the highlight moves when
 * setCurrent is called. The row's scale is copied into each button, which uses it for both its
 * size and its text.
 */
#include "tour/views/TourPill.h"

#include "settings/ThemeColour.h"
#include "tour/views/TourPaint.h"

#include <QPainter>

namespace {

class PillSegment : public QAbstractButton {
public:
    PillSegment(const QString &title, QWidget *parent) : QAbstractButton(parent)
    {
        setText(title);
        setAccessibleName(title);
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    // Plain fields with no repaint of their own: setCurrent and relayout write them.
    bool current = false;
    double scale = 1;
    QSize sizeHint() const override
    {
        // A text 60 wide gives 88 × 30 at scale 1 and 132 × 45 at 1.5.
        return {qCeil((TourPaint::textWidth(text(), TourPaint::font(13, QFont::DemiBold)) + 28) * scale), qCeil(30 * scale)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = ThemeAppearance::isDark();
        const QRectF r = QRectF(rect());
        if (current) {
            TourPaint::shadow(p, r, r.height() / 2, 6, 1, 0.14);
            TourPaint::capsule(p, r, Qt::white);
        }
        if (hasFocus())
            TourPaint::capsule(p, r.adjusted(1, 1, -1, -1), Qt::transparent, TourPaint::accent());
        // Scales about the centre because the font stays at 13 points, the size sizeHint measured
        // before scaling.
        p.translate(r.center());
        p.scale(scale, scale);
        p.translate(-r.center());
        // The box is three widths wide so the unscaled text is not elided: at scale 0.5 a text 60
        // wide has a button of 44, but a box of 132.
        TourPaint::text(p, r.adjusted(-r.width(), 0, r.width(), 0), text(), TourPaint::font(13, QFont::DemiBold),
                        current ? TourPaint::rgb(0x1D1D1F) : TourPaint::primary(dark, 0.85), Qt::AlignCenter);
    }
};

}

TourPill::TourPill(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TourPill::setChoices(const QStringList &labels, const QString &label)
{
    setAccessibleName(label);
    if (labels == m_labels)
        return;
    m_labels = labels;
    qDeleteAll(m_segments);
    m_segments.clear();
    for (int i = 0; i < labels.size(); ++i) {
        auto *segment = new PillSegment(labels.at(i), this);
        connect(segment, &QAbstractButton::clicked, this, [this, i] { Q_EMIT picked(i); });
        // Children added to a parent already on screen stay hidden until shown.
        segment->show();
        m_segments << segment;
    }
    relayout();
    // New segments start unmarked, so the kept index is applied again; one past the end marks
    // none.
    setCurrent(m_current);
}

void TourPill::setCurrent(int current)
{
    m_current = current;
    for (int i = 0; i < m_segments.size(); ++i) {
        auto *segment = static_cast<PillSegment *>(m_segments.at(i));
        segment->current = i == current;
        segment->setAccessibleDescription(i == current ? tr("Selected") : QString());
        segment->update();
    }
}

void TourPill::setScale(double scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    relayout();
}

void TourPill::relayout()
{
    const int gap = std::max(1, qRound(4 * m_scale));
    int x = gap;
    for (QAbstractButton *segment : m_segments) {
        // Must come before sizeHint, which reads the scale.
        static_cast<PillSegment *>(segment)->scale = m_scale;
        const QSize s = segment->sizeHint();
        segment->setGeometry(x, gap, s.width(), s.height());
        x += s.width() + gap;
    }
    // At scale 1, segments 88 and 60 wide start at 4 and 96, making the row 160 × 38. Without
    // segments the width is 8.
    setFixedSize(std::max(8, x), qCeil(30 * m_scale) + 2 * gap);
}

void TourPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ThemeAppearance::isDark();
    // The row sits over a drawn window, so its own ground keeps the choices readable.
    TourPaint::capsule(p, QRectF(rect()), dark ? TourPaint::rgb(0x2A2A2E, 0.92) : TourPaint::rgb(0xF2F2F5, 0.92));
    TourPaint::capsule(p, QRectF(rect()), TourPaint::primary(dark, 0.07), TourPaint::primary(dark, 0.12));
}

TourPageDot::TourPageDot(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(14, 14);
}

void TourPageDot::setCurrent(bool current)
{
    if (m_current == current)
        return;
    m_current = current;
    update();
}

void TourPageDot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor other = palette().color(QPalette::WindowText);
    other.setAlphaF(0.2f);
    p.setPen(Qt::NoPen);
    p.setBrush(m_current ? TourPaint::accent() : other);
    p.drawEllipse(QRectF(3, 3, 8, 8));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(TourPaint::accent(), 1));
        // Inset by half the pen's width, so the ring stays inside the 14-point square.
        p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
    }
}

bool TourPageDot::hitButton(const QPoint &pos) const
{
    // Only the circle of radius 7 about the centre takes clicks: (7, 0) gives 49 and hits, the
    // corner (0, 0) gives 98 and misses.
    const QPointF d = QPointF(pos) - QPointF(7, 7);
    return d.x() * d.x() + d.y() * d.y() <= 7 * 7;
}
