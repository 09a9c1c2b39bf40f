#pragma once

#include "tour/TourClock.h"

#include <QTimer>
#include <QWidget>

class TourFrame;

// The feature tour: nine pages with their animated pictures, page dots, Continue and Skip.
// It owns the page and the page clock (monotonic, through the shared Clock); a timer ticks
// only while a page animates and the tour is shown. Leaving (Skip, or Continue on the last
// page) emits finished(); the host records that the tour was seen.
class OnboardingTour : public QWidget {
    Q_OBJECT
public:
    // `animate` false stands the clock still, as reduce motion does.
    explicit OnboardingTour(bool animate = true, QWidget *parent = nullptr);
    ~OnboardingTour() override;

    TourPage page() const { return m_clock.page(); }
    // The page clock now.
    double time() const;
    bool isRunning() const;
    bool isTicking() const { return m_timer.isActive(); }
    TourFrame *frame() const { return m_frame; }

public Q_SLOTS:
    void go(TourPage page);
    void next();
    void seek(double seconds);
    // Draws the frame for the clock's current value.
    void refresh();

Q_SIGNALS:
    void finished();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void crossFadeUnderStill();
    void updateTimer();
    bool stillAt(double t) const;

    bool m_animate;
    TourClock m_clock;
    TourFrame *m_frame;
    QTimer m_timer;
};
