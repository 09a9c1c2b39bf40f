#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>

// The one source of time and of delayed calls. Every delay a feature waits for
// (debounces, toasts, polls) goes through here so tests can run them on a
// ManualClock without sleeping. Main thread only.
class Clock : public QObject {
    Q_OBJECT
public:
    using Handle = quint64;

    ~Clock() override;

    // The clock in force: a real clock unless a test installed another one.
    static Clock &shared();
    // Installs `clock` as the shared clock (not owned); nullptr restores the real one.
    static void setShared(Clock *clock);

    virtual QDateTime now() const = 0;
    // Seconds on a monotonic scale, for measuring intervals.
    virtual double monotonic() const = 0;

    // Calls `callback` once after `seconds`; never if `context` is destroyed first.
    virtual Handle after(double seconds, QObject *context, std::function<void()> callback) = 0;
    // Calls `callback` every `seconds` until cancelled or `context` is destroyed.
    virtual Handle every(double seconds, QObject *context, std::function<void()> callback) = 0;
    virtual void cancel(Handle handle) = 0;

protected:
    Clock() = default;
};

// Wall time and QTimer-based calls.
class SystemClock final : public Clock {
    Q_OBJECT
public:
    SystemClock();
    ~SystemClock() override;
    QDateTime now() const override;
    double monotonic() const override;
    Handle after(double seconds, QObject *context, std::function<void()> callback) override;
    Handle every(double seconds, QObject *context, std::function<void()> callback) override;
    void cancel(Handle handle) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// A clock that moves only when a test advances it. Due calls run inside advance(),
// in order of their due time.
class ManualClock final : public Clock {
    Q_OBJECT
public:
    explicit ManualClock(const QDateTime &start = QDateTime(QDate(2026, 1, 15), QTime(10, 0), Qt::UTC));
    ~ManualClock() override;
    QDateTime now() const override;
    double monotonic() const override;
    Handle after(double seconds, QObject *context, std::function<void()> callback) override;
    Handle every(double seconds, QObject *context, std::function<void()> callback) override;
    void cancel(Handle handle) override;

    void advance(double seconds);
    void setNow(const QDateTime &now);
    int pendingCount() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// A restartable single-shot or repeating timer on the shared clock, for debounces and polls.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject *parent = nullptr);
    ~ClockTimer() override;

    void setInterval(double seconds) { m_interval = seconds; }
    double interval() const { return m_interval; }
    void setRepeating(bool repeating) { m_repeating = repeating; }
    bool isActive() const { return m_handle != 0; }

    // (Re)starts from now; a running wait is replaced.
    void start();
    void start(double seconds);
    void stop();

Q_SIGNALS:
    void timeout();

private:
    double m_interval = 0;
    bool m_repeating = false;
    Clock::Handle m_handle = 0;
    QPointer<Clock> m_clock; // the clock the running wait was given to
};
