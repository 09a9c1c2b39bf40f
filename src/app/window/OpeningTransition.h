#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// The end of the welcome flow: the welcome window seems to grow into the first browser
// window. The browser window is kept invisible beneath the welcome window while it is made;
// then a click-through cover window lays a rounded card over both and moves and resizes
// it from the welcome window's frame to the browser window's; the browser window fades in
// above it and the cover goes. Whenever something is missing or late the browser window is
// shown at once, and 2.5 s after play it is always visible and usable. Main thread only.
class OpeningTransition : public QObject {
    Q_OBJECT
public:
    enum class Stage { idle, preparing, ready, playing };

    // Seconds: the pause before the card moves, its move, the fade-in, the time limit.
    static constexpr double kMorphDelay = 0.3;
    static constexpr int kMorphMs = 550;
    static constexpr int kRevealMs = 300;
    static constexpr double kGiveUp = 2.5;

    static OpeningTransition &shared();

    Stage stage() const { return m_stage; }
    QWidget *welcome() const { return m_welcome; }
    QWidget *main() const { return m_main; }
    QWidget *cover() const { return m_cover; }

    // The welcome flow is about to open the browser window.
    void prepare(QWidget *welcome);
    // A browser window appeared; while preparing it is kept hidden beneath the welcome.
    void adoptMain(QWidget *window);
    // Starts the animation; false (nothing changes) unless ready with both windows alive.
    bool play(std::function<void()> done);
    // Shows the browser window, resets, then runs `done` once.
    void finish();
    void reset();

Q_SIGNALS:
    void stageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setStage(Stage stage);
    void morph();
    void reveal();

    Stage m_stage = Stage::idle;
    QPointer<QWidget> m_welcome;
    QPointer<QWidget> m_main;
    QPointer<QWidget> m_cover;
    std::function<void()> m_done;
    Clock::Handle m_giveUp = 0;
    Clock::Handle m_morphSoon = 0;
    QPointer<QVariantAnimation> m_animation;
};
