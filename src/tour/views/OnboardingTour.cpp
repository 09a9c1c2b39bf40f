#include "tour/views/OnboardingTour.h"
#include "tour/views/TourPictures.h"

#include "platform/Clock.h"
#include "platform/SystemLook.h"
#include "settings/views/WindowCrossFade.h"
#include "tour/DevTour.h"
#include "tour/views/TourFrame.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>

OnboardingTour::OnboardingTour(bool animate, QWidget *parent)
    : QWidget(parent), m_animate(animate), m_clock(Clock::shared().monotonic()), m_frame(new TourFrame(this))
{
    setAccessibleName(tr("Feature tour"));
    // Return is Continue, the window's default action.
    setFocusPolicy(Qt::StrongFocus);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &OnboardingTour::refresh);
    connect(m_frame, &TourFrame::go, this, &OnboardingTour::go);
    connect(m_frame, &TourFrame::next, this, &OnboardingTour::next);
    connect(m_frame, &TourFrame::skip, this, &OnboardingTour::finished);
    connect(m_frame, &TourFrame::seek, this, &OnboardingTour::seek);
    connect(&SystemLook::shared(), &SystemLook::changed, this, [this] {
        refresh();
        updateTimer();
    });
    refresh();
}

OnboardingTour::~OnboardingTour()
{
    // The kept pictures (several megabytes each at a high pixel ratio) go with the tour.
    TourPictures::releaseKept();
}

bool OnboardingTour::isRunning() const
{
    return m_animate && !SystemLook::shared().reduceMotion();
}

double OnboardingTour::time() const
{
    return m_clock.time(Clock::shared().monotonic(), isRunning());
}

void OnboardingTour::crossFadeUnderStill()
{
    // With reduce motion the pages stand still: a change of page fades instead of arriving.
    if (SystemLook::shared().reduceMotion())
        WindowCrossFade::play(m_frame, MotionAnimation::easeOut(0.25));
}

void OnboardingTour::go(TourPage page)
{
    if (page != m_clock.page())
        crossFadeUnderStill();
    m_clock.go(page, Clock::shared().monotonic());
    refresh();
    updateTimer();
}

void OnboardingTour::next()
{
    if (m_clock.page() != TourPage::more)
        crossFadeUnderStill();
    if (m_clock.next(Clock::shared().monotonic())) {
        Q_EMIT finished();
        return;
    }
    refresh();
    updateTimer();
}

void OnboardingTour::seek(double seconds)
{
    m_clock.seek(seconds, Clock::shared().monotonic());
    refresh();
    updateTimer();
}

void OnboardingTour::refresh()
{
    const double t = time();
    m_frame->display(m_clock.page(), t, SystemLook::shared().reduceMotion());
    if (m_timer.isActive() && stillAt(t))
        m_timer.stop();
}

// Pages whose pictures have come to rest need no more frames until the page changes.
bool OnboardingTour::stillAt(double t) const
{
    switch (m_clock.page()) {
    case TourPage::home: return t >= 8.22 + 0.1;
    case TourPage::downloads: return t >= 1.6 + 0.55;
    case TourPage::clean: return t >= 1.74 + 0.55;
    case TourPage::bookmarks: return t >= 3.6 + 0.55;
    case TourPage::shelf: return t >= 2.5 + 0.55;
    case TourPage::tray: return t >= 2.15 + 0.55;
    case TourPage::more: return t >= 1.26 + 0.55;
    case TourPage::workspaces: // the examples and sub-pages loop
    case TourPage::developer: return false;
    }
    return false;
}

void OnboardingTour::updateTimer()
{
    const bool tick = isRunning() && isVisible() && !stillAt(time());
    if (tick && !m_timer.isActive())
        m_timer.start();
    else if (!tick)
        m_timer.stop();
}

void OnboardingTour::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
    updateTimer();
}

void OnboardingTour::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void OnboardingTour::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_frame->setGeometry(rect());
}

void OnboardingTour::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return acts on the control that has the keyboard (Skip, a page dot, a pill's choice);
        // anywhere else it goes on, as Continue does.
        auto *focused = qobject_cast<QAbstractButton *>(focusWidget());
        if (focused && focused != m_frame->continueButton() && isAncestorOf(focused) && focused->isVisible())
            focused->click();
        else
            next();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
