#pragma once

#include "welcome/TurnTimeline.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QTimer;

// The window turn, the welcome's first screen: a plain window of a messy Downloads folder;
// "Turn into Quendo" plays a sound and sweeps the program's own window in from the left;
// then the icon, the heading written a letter at a time and Get Started. From the end of
// the sweep the user drags (or steps with the arrow keys) a compare line across the two.
// The clock is the monotonic one; each frame is drawn from one time value.
class WelcomeTurn : public QWidget {
    Q_OBJECT
public:
    WelcomeTurn(bool animate, std::function<void()> onStart, QWidget *parent = nullptr);
    ~WelcomeTurn() override;

    // The heading, "Welcome to Quendo", localised once.
    static QString heading();

    const TurnTimeline &timeline() const { return m_timeline; }
    double frameTime() const;
    std::optional<double> split() const { return m_split; }
    // The compare position in effect (0 … 1).
    double shownSplit() const;
    void setSplit(std::optional<double> split);

    void turn();
    void playAgain();
    void getStarted();

    QPushButton *turnButton() const { return m_turnButton; }
    QPushButton *startButton() const { return m_startButton; }
    QPushButton *againButton() const { return m_againButton; }

    // The windows area in the widget's coordinates.
    static QRectF windowsArea() { return {20, 46, 840, 440}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void tick();
    void refreshControls();

    TurnTimeline m_timeline;
    std::function<void()> m_onStart;
    std::optional<double> m_split;
    QTimer *m_ticker;
    QPushButton *m_turnButton;
    QPushButton *m_startButton;
    QPushButton *m_againButton;
};
