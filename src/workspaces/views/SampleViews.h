#pragma once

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
