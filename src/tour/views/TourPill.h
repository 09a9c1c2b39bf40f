#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <functional>

// A row of choices laid over a tour picture, the current one on a white capsule. A click on
// choice i calls the pick action with i (also on the current one).
class TourPill : public QWidget {
    Q_OBJECT
public:
    explicit TourPill(QWidget *parent = nullptr);

    void setChoices(const QStringList &labels, const QString &label);
    void setCurrent(int current);
    // The size the pill is drawn at (1: 30-point choices in 13-point type).
    void setScale(double scale);
    int current() const { return m_current; }
    QStringList labels() const { return m_labels; }
    // The choice buttons, in order.
    QList<QAbstractButton *> segments() const { return m_segments; }

Q_SIGNALS:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();

    QStringList m_labels;
    int m_current = 0;
    double m_scale = 1;
    QList<QAbstractButton *> m_segments;
};

// One page dot under the tour: an 8-point circle, the accent when current.
class TourPageDot : public QAbstractButton {
    Q_OBJECT
public:
    explicit TourPageDot(QWidget *parent = nullptr);
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    bool m_current = false;
};
