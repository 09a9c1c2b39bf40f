#pragma once

#include <QObject>

#include <functional>
#include <vector>

// Start-up work the first window does not show waits until that window has been drawn, so
// the first frame comes as soon as the program can make it: services, watches and indexes
// start right after, in the order asked.
namespace StartUp {

inline constexpr int kLatestMs = 3000;

// Holds work until the first window the program shows is drawn: once a window is exposed,
// the work runs after the event that drew it. A program that shows no window within
// `latestMs` runs it then. Work added after that runs at once.
class FirstFrameWait : public QObject {
public:
    explicit FirstFrameWait(int latestMs = kLatestMs, QObject *parent = nullptr);
    void add(std::function<void()> work);
    bool released() const { return m_released; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void release();

    int m_latestMs;
    std::vector<std::function<void()>> m_waiting;
    bool m_watching = false;
    bool m_released = false;
};

// The program's own wait for its first frame.
void afterFirstFrame(std::function<void()> work);

}
