#include "about/views/ComputerFigures.h"

#include "about/views/ComputerGroupView.h"
#include "platform/Clock.h"
#include "platform/SystemLook.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSmallest = 0.75; // a figure shrinks this far before it is cut
constexpr int kDot = 7;
constexpr int kDotGap = 5;

}

ComputerFigureLabel::ComputerFigureLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

bool ComputerFigureLabel::setFigure(const QString &value, const QString &unit)
{
    const QString text = QStringLiteral("<span style=\"font-size:%1pt;font-weight:700\">%2</span>"
                                        "<span style=\"font-size:%3pt;color:%4\">%5</span>")
                             .arg(themedFont(19).pointSizeF())
                             .arg(value.toHtmlEscaped())
                             .arg(themedFont(12).pointSizeF())
                             .arg(ViewColours::secondary(this).name())
                             .arg(unit.toHtmlEscaped());
    if (value == m_value && unit == m_unit && this->text() == text)
        return false;
    const QString from = shownValue();
    const bool sameUnit = unit == m_unit;
    m_value = value;
    m_unit = unit;
    setText(text);
    if (sameUnit && !from.isEmpty() && from != value)
        countFrom(from);
    return true;
}

std::optional<QString> ComputerFigureLabel::countingText(const QString &from, const QString &to, double progress)
{
    const QLocale locale;
    // Plain numbers only: digits with at most one decimal point, as the figures are written.
    const auto plain = [&locale](const QString &text) {
        int points = 0;
        bool digits = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isDigit())
                digits = true;
            else if (c == locale.decimalPoint().front() && ++points == 1)
                continue;
            else if (!(c == u'-' && i == 0))
                return false;
        }
        return digits;
    };
    if (!plain(from) || !plain(to))
        return std::nullopt;
    bool fromOk = false, toOk = false;
    const double start = locale.toDouble(from, &fromOk);
    const double end = locale.toDouble(to, &toOk);
    if (!fromOk || !toOk)
        return std::nullopt;
    const qsizetype point = to.indexOf(locale.decimalPoint());
    const int decimals = point < 0 ? 0 : int(to.size() - point - 1);
    const double at = std::clamp(progress, 0.0, 1.0);
    QString text = locale.toString(start + (end - start) * at, 'f', decimals);
    text.remove(locale.groupSeparator());
    return at >= 1 ? to : text;
}

void ComputerFigureLabel::countFrom(const QString &from)
{
    stopCounting();
    if (!isVisible() || SystemLook::shared().reduceMotion() || !countingText(from, m_value, 0))
        return;
    if (!m_frames) {
        m_frames = new ClockTimer(this);
        m_frames->setInterval(1.0 / 60);
        m_frames->setRepeating(true);
        connect(m_frames, &ClockTimer::timeout, this, [this] {
            const double progress = (Clock::shared().monotonic() - m_countStart) / kCount;
            const QString before = shownValue();
            if (progress >= 1)
                stopCounting();
            else
                m_shown = countingText(m_from, m_value, QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress))
                              .value_or(m_value);
            // Most ticks of a short count show the same digits: only a new figure is painted.
            if (shownValue() != before)
                update();
        });
    }
    m_from = from;
    m_shown = from;
    m_counting = true;
    m_countStart = Clock::shared().monotonic();
    m_frames->start();
    update();
}

void ComputerFigureLabel::stopCounting()
{
    if (m_frames)
        m_frames->stop();
    m_counting = false;
}

QFont ComputerFigureLabel::valueFont(double scale) const
{
    QFont font = themedFont(19 * scale, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.2 * scale);
    return font;
}

QFont ComputerFigureLabel::unitFont(double scale) const
{
    return themedFont(12 * scale);
}

double ComputerFigureLabel::naturalWidth(double scale) const
{
    return QFontMetricsF(valueFont(scale)).horizontalAdvance(m_value) + QFontMetricsF(unitFont(scale)).horizontalAdvance(m_unit);
}

QSize ComputerFigureLabel::sizeHint() const
{
    const QFontMetricsF metrics(valueFont(1));
    return QSize(int(std::ceil(naturalWidth(1))), int(std::ceil(metrics.height())));
}

QSize ComputerFigureLabel::minimumSizeHint() const
{
    // At its smallest the figure may be cut down to its first letter and "…".
    const QFontMetricsF metrics(valueFont(kSmallest));
    const double least = metrics.horizontalAdvance(m_value.left(1) + QStringLiteral("…"));
    return QSize(int(std::ceil(least)), sizeHint().height());
}

double ComputerFigureLabel::drawnScale() const
{
    const double natural = naturalWidth(1);
    if (natural <= 0 || natural <= width())
        return 1;
    // Type does not scale quite in proportion: step down until the figure fits.
    double scale = std::max(kSmallest, double(width()) / natural);
    while (scale > kSmallest && naturalWidth(scale) > width())
        scale = std::max(kSmallest, scale - 0.01);
    return scale;
}

bool ComputerFigureLabel::isCut() const
{
    return naturalWidth(drawnScale()) > width() + 0.5;
}

void ComputerFigureLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double scale = drawnScale();
    const QFont valueFace = valueFont(scale);
    const QFont unitFace = unitFont(scale);
    const QFontMetricsF valueMetrics(valueFace);
    const QFontMetricsF unitMetrics(unitFace);
    const double unitWidth = unitMetrics.horizontalAdvance(m_unit);
    QString value = shownValue();
    if (isCut())
        value = valueMetrics.elidedText(value, Qt::ElideRight, std::max(0.0, width() - unitWidth));
    // Both parts stand on one baseline, the figure's own.
    const double baseline = (height() + valueMetrics.ascent() - valueMetrics.descent()) / 2.0;
    painter.setFont(valueFace);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(0, baseline), value);
    painter.setFont(unitFace);
    painter.setPen(ViewColours::secondary(this));
    painter.drawText(QPointF(valueMetrics.horizontalAdvance(value), baseline), m_unit);
}

ComputerValueLabel::ComputerValueLabel(QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

bool ComputerValueLabel::setValue(const QString &value, std::optional<ComputerStatus> status)
{
    // The text keeps the dot before the value, as readers and the page's texts meet it.
    const QString text = status ? QStringLiteral("<span style=\"color:%1\">●</span>&nbsp;%2")
                                      .arg(ComputerGroupView::statusColour(*status, SystemLook::shared().isDark()).name(), value.toHtmlEscaped())
                                : value;
    if (value == m_value && status == m_status && this->text() == text)
        return false;
    m_value = value;
    m_status = status;
    setTextFormat(status ? Qt::RichText : Qt::PlainText);
    setText(text);
    return true;
}

int ComputerValueLabel::dotRoom() const
{
    return m_status ? kDot + kDotGap : 0;
}

QStringList ComputerValueLabel::linesAt(int width) const
{
    const int room = std::max(1, width - dotRoom());
    QTextLayout layout(m_value, font());
    QTextOption option(Qt::AlignRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        if (lines.size() == 1) {
            // The second line takes the rest, cut with "…" when it does not fit.
            const QString rest = m_value.mid(line.textStart()).trimmed();
            lines << QFontMetrics(font()).elidedText(rest, Qt::ElideRight, room);
            break;
        }
        lines << m_value.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QSize ComputerValueLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_value) + dotRoom() + 1, metrics.height());
}

QSize ComputerValueLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("MMMM…")) + dotRoom()), metrics.height());
}

int ComputerValueLabel::heightForWidth(int width) const
{
    const int lines = std::max<int>(1, linesAt(width).size());
    return lines * QFontMetrics(font()).lineSpacing();
}

void ComputerValueLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const QStringList lines = linesAt(width());
    const int total = int(lines.size()) * metrics.lineSpacing();
    int y = (height() - total) / 2;
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    for (const QString &line : lines) {
        painter.drawText(QRect(0, y, width(), metrics.lineSpacing()), Qt::AlignRight | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
    if (m_status) {
        // The dot stands before the value, centred on it.
        const double x = width() - widest - kDotGap - kDot;
        painter.setPen(Qt::NoPen);
        painter.setBrush(ComputerGroupView::statusColour(*m_status, SystemLook::shared().isDark()));
        painter.drawEllipse(QRectF(x, (height() - kDot) / 2.0, kDot, kDot));
    }
}
