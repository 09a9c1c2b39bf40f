/*
 * Paints the search progress as a title, a detail and a bar on one line. The texts are read from
 * the model at each paint, while the bar draws m_shown, which follow moves towards the model's
 * fraction. Each change of the model goes through follow, which also renews the accessible name.
 */
#include "tools/clean/views/LookingProgress.h"

#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/ThemePalette.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/views/CleanLook.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kLookingProgressEaseMs = 300;

}

LookingProgress::LookingProgress(BrushUpModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_ease(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("lookingProgress"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    m_ease->setDuration(kLookingProgressEaseMs);
    m_ease->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_ease, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        update();
    });
    connect(&model, &BrushUpModel::changed, this, &LookingProgress::follow);
    // A new accent colour redraws the bar.
    connect(&AppSettings::shared(), &AppSettings::accentColourChanged, this, qOverload<>(&QWidget::update));
    // Set before follow is called, so that it finds no difference and the bar starts at the
    // current fraction without an animation.
    m_shown = model.progressFraction();
    follow();
}

QString LookingProgress::title() const
{
    return m_model.progressTitle();
}

QString LookingProgress::detail() const
{
    return m_model.progressDetail();
}

void LookingProgress::follow()
{
    setAccessibleName(title() + QStringLiteral(", ") + detail());
    const double fraction = m_model.progressFraction();
    if (SystemLook::shared().reduceMotion()) {
        m_ease->stop();
        m_shown = fraction;
    } else if (std::abs(fraction - (m_ease->state() == QAbstractAnimation::Running ? m_ease->endValue().toDouble() : m_shown)) > 1e-9) {
        m_ease->stop();
        // Starts from what is on screen, so a new target does not make the bar jump. The condition
        // compares with the running target: while easing from 0.2 to 0.5, another signal with 0.5
        // changes nothing, but 0.8 starts a new run from the present position.
        m_ease->setStartValue(m_shown);
        m_ease->setEndValue(fraction);
        m_ease->start();
    }
    // The texts can change while the fraction stays the same, so a repaint is always asked for.
    update();
}

QSize LookingProgress::sizeHint() const
{
    return QSize(400, int(std::ceil(QFontMetricsF(CleanLook::font(13, QFont::DemiBold)).height())) + 2);
}

void LookingProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont titleFont = CleanLook::font(13, QFont::DemiBold);
    const QFont detailFont = CleanLook::monoDigits(13);
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title());
    const double detailWidth = QFontMetricsF(detailFont).horizontalAdvance(detail());
    painter.setFont(titleFont);
    painter.setPen(CleanLook::primary(this));
    painter.drawText(QRectF(0, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, title());
    double x = titleWidth + 12;
    painter.setFont(detailFont);
    painter.setPen(CleanLook::secondary(this));
    painter.drawText(QRectF(x, 0, detailWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, detail());
    // An empty detail takes no second gap. With a title of 100 and a detail of 50 the track starts
    // at 174.
    x += (detail().isEmpty() ? 0 : detailWidth + 12);
    // Long texts can use up the whole width; the track then has width 0 instead of a negative one.
    const QRectF track(x, height() / 2.0 - 2, std::max(0.0, width() - x), 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(CleanLook::primary(this, 0.08));
    painter.drawRoundedRect(track, 2, 2);
    painter.setBrush(ThemePalette::current().accent.color());
    painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * std::clamp(m_shown, 0.0, 1.0), 4), 2, 2);
}
