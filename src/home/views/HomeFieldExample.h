#pragma once

#include "platform/Clock.h"

#include <QList>
#include <QStringList>

#include <utility>
#include <QWidget>

class HomeTween;

// The example text behind the empty Home field: it starts on "Search files and folders" and,
// while its window is active, moves to the next example every 2.8 s with a cross-fade, going
// through the examples twice and coming to rest on the first. It starts afresh whenever it
// is shown again. Takes no clicks and is hidden from accessibility.
class HomeFieldExample : public QWidget {
    Q_OBJECT
public:
    static constexpr double kPause = 2.8;
    static constexpr double kFade = 0.35;

    explicit HomeFieldExample(QWidget *parent);
    ~HomeFieldExample() override;

    static const QStringList &examples();
    int example() const { return m_example; }
    int changes() const { return m_changes; }
    QString text() const { return examples().value(m_example); }
    // The examples drawn now, each with its opacity: while one gives way to the next, the
    // old fades out before the new fades in, so the two never lie over each other.
    QList<std::pair<QString, double>> drawnLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    void schedule();
    void advance();

    int m_example = 0;
    int m_previous = 0;
    int m_changes = 0;
    Clock::Handle m_wait = 0;
    HomeTween *m_fade;
};
