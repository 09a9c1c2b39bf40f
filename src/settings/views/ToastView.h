#pragma once

#include "settings/Toast.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

// Draws one toast: a green check, the message and its detail, Undo when the toast offers
// it, and a close button, on a rounded translucent card with a soft shadow. It keeps no
// timer and never hides itself; its owner handles the two buttons.
class ToastView : public QWidget {
    Q_OBJECT
public:
    explicit ToastView(QWidget *parent = nullptr);

    void setToast(const Toast &toast);
    const Toast &toast() const { return m_toast; }
    // The message and detail as drawn: elided with "…" when the card is too narrow.
    QString shownMessage() const;
    QString shownDetail() const;

Q_SIGNALS:
    void undoRequested();
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyLook();

    Toast m_toast;
    QLabel *m_check;
    QLabel *m_message;
    QLabel *m_detail;
    QPushButton *m_undo;
    QToolButton *m_close;
};
