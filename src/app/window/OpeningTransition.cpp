#include "app/window/OpeningTransition.h"

#include "platform/AssignChanged.h"
#include "platform/SharedInstances.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace {

// Room around the two windows' frames for the card's shadow, in points.
constexpr int kCoverMargin = 80;

// The card the cover window draws: the window background colour, rounded, shadowed.
class CoverCard : public QWidget {
public:
    explicit CoverCard(QWidget *parent) : QWidget(parent)
    {
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(52);
        shadow->setOffset(0, 16);
        shadow->setColor(QColor(0, 0, 0, 77));
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

}

OpeningTransition &OpeningTransition::shared()
{
    static OpeningTransition *instance = nullptr;
    return SharedInstances::held(instance, [] { return new OpeningTransition; });
}

void OpeningTransition::setStage(Stage stage)
{
    assignChanged(this, m_stage, stage, &OpeningTransition::stageChanged);
}

void OpeningTransition::prepare(QWidget *welcome)
{
    if (m_stage != Stage::idle || !welcome)
        return;
    m_welcome = welcome;
    // Closing the welcome window before the animation shows the browser window at once.
    welcome->installEventFilter(this);
    setStage(Stage::preparing);
}

void OpeningTransition::adoptMain(QWidget *window)
{
    if (m_stage != Stage::preparing || !window)
        return;
    m_main = window;
    window->setWindowOpacity(0);
    window->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setStage(Stage::ready);
    QPointer<OpeningTransition> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || self->m_stage != Stage::ready || !self->m_main || !self->m_welcome)
            return;
        self->m_main->stackUnder(self->m_welcome);
        self->m_welcome->raise();
        self->m_welcome->activateWindow();
    });
}

bool OpeningTransition::play(std::function<void()> done)
{
    if (m_stage != Stage::ready || !m_main || !m_welcome)
        return false;
    setStage(Stage::playing);
    m_done = std::move(done);
    m_morphSoon = Clock::shared().after(kMorphDelay, this, [this] {
        m_morphSoon = 0;
        morph();
    });
    m_giveUp = Clock::shared().after(kGiveUp, this, [this] {
        m_giveUp = 0;
        finish();
    });
    return true;
}

void OpeningTransition::morph()
{
    if (m_stage != Stage::playing || !m_main || !m_welcome) {
        finish();
        return;
    }
    const QRect from = m_welcome->frameGeometry();
    const QRect to = m_main->frameGeometry();
    const QRect area = from.united(to).adjusted(-kCoverMargin, -kCoverMargin, kCoverMargin, kCoverMargin);
    auto *cover = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowTransparentForInput
                                           | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    cover->setAttribute(Qt::WA_TranslucentBackground);
    cover->setAttribute(Qt::WA_ShowWithoutActivating);
    cover->setGeometry(area);
    auto *card = new CoverCard(cover);
    card->setPalette(m_welcome->palette());
    card->setGeometry(from.translated(-area.topLeft()));
    cover->show();
    cover->raise();
    m_welcome->setWindowOpacity(0);
    m_cover = cover;

    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(QRectF(from.translated(-area.topLeft())));
    animation->setEndValue(QRectF(to.translated(-area.topLeft())));
    animation->setDuration(kMorphMs);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.45, 0.05), QPointF(0.25, 1.0), QPointF(1, 1));
    animation->setEasingCurve(curve);
    QPointer<QWidget> guardedCard(card);
    connect(animation, &QVariantAnimation::valueChanged, card, [guardedCard](const QVariant &value) {
        if (guardedCard)
            guardedCard->setGeometry(value.toRectF().toRect());
    });
    connect(animation, &QVariantAnimation::finished, this, &OpeningTransition::reveal);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void OpeningTransition::reveal()
{
    if (m_stage != Stage::playing || !m_main || !m_cover) {
        finish();
        return;
    }
    m_main->raise();
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(kRevealMs);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QWidget> window(m_main);
    connect(fade, &QVariantAnimation::valueChanged, this, [window](const QVariant &value) {
        if (window)
            window->setWindowOpacity(value.toDouble());
    });
    connect(fade, &QVariantAnimation::finished, this, &OpeningTransition::finish);
    m_animation = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void OpeningTransition::finish()
{
    if (m_main) {
        m_main->setWindowOpacity(1);
        m_main->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_main->show();
        m_main->raise();
        m_main->activateWindow();
    }
    std::function<void()> done = std::move(m_done);
    reset();
    if (done)
        done();
}

void OpeningTransition::reset()
{
    if (m_giveUp)
        Clock::shared().cancel(m_giveUp);
    if (m_morphSoon)
        Clock::shared().cancel(m_morphSoon);
    m_giveUp = m_morphSoon = 0;
    if (m_animation)
        m_animation->stop();
    if (m_cover)
        m_cover->deleteLater();
    m_cover.clear();
    m_done = nullptr;
    if (m_welcome)
        m_welcome->removeEventFilter(this);
    m_main.clear();
    m_welcome.clear();
    setStage(Stage::idle);
}

bool OpeningTransition::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_welcome && event->type() == QEvent::Close
        && (m_stage == Stage::preparing || m_stage == Stage::ready))
        finish();
    return QObject::eventFilter(watched, event);
}
