#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The banner on the sample workspace's page: it says the workspace is a sample, and offers
// to remove it or to make one's own.
class SampleBanner : public QWidget {
    Q_OBJECT
public:
    SampleBanner(std::function<void()> remove, std::function<void()> makeOwn, QWidget *parent = nullptr);
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *makeOwnButton() const { return m_makeOwn; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_remove;
    QPushButton *m_makeOwn;
};

// The sample workspace's tips, one at a time: "TIP 1 OF 5", dots that jump to a tip, the
// tip's title and text, Next Tip (Start Again on the last), and a button that hides them.
class SampleTipCard : public QWidget {
    Q_OBJECT
public:
    SampleTipCard(int tip, std::function<void(int)> choose, std::function<void()> hide, QWidget *parent = nullptr);
    int tip() const { return m_tip; }
    QString header() const;
    QPushButton *nextButton() const { return m_next; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_tip;
    QPushButton *m_next;
};

// The outline the sample's tips put around the part of the page the current tip speaks of:
// a rounded accent line 6 points outside `target`, drawn in `host` (an ancestor of the
// target) so nothing clips it. It takes no clicks, follows the target as the page lays out,
// and fades in over 0.2 s unless motion is reduced.
class SampleRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOutset = 6;
    SampleRing(QWidget *target, QWidget *host);
    QWidget *target() const { return m_target; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_host;
    double m_opacity = 1;
};
