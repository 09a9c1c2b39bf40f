#pragma once

#include <QLabel>

// A one-line label that cuts its text with "…" where it does not fit (at the end, or in
// the middle for names whose ends matter), and then shows the whole text as its tooltip.
// Screen readers get the whole text: it stays the label's text.
class ElidingLabel : public QLabel {
public:
    explicit ElidingLabel(QWidget *parent = nullptr, Qt::TextElideMode mode = Qt::ElideRight);
    QSize minimumSizeHint() const override;
    // The text as drawn at the label's width now.
    QString shown() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    Qt::TextElideMode m_mode;
};
