#pragma once

#include <QObject>
#include <QPointer>

class DirectoryModel;
class QVariantAnimation;
class QWidget;
class ToastView;

// Shows the toast of a pane at the bottom centre of a host widget, moving it in from the
// bottom edge with a fade and out the same way. Undo undoes exactly the change the toast
// reports (through the pane), never whatever the window did last; the close button
// clears the pane's toast. How long a toast stays is the pane's business.
class ToastOverlay : public QObject {
    Q_OBJECT
public:
    // `bottom`: points between the toast and the host's bottom edge.
    ToastOverlay(DirectoryModel *pane, int bottom, QWidget *host);

    ToastView *view() const { return m_view; }
    bool isShowing() const;
    // Keeps the toast above the host's other children.
    void raise();
    // Places the toast again (the host changed size).
    void setGeometry(const QRect &hostRect);

    // The move-and-fade, seconds.
    static constexpr int kAnimationMs = 300;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void place();

    QPointer<DirectoryModel> m_pane;
    QWidget *m_host;
    int m_bottom;
    ToastView *m_view = nullptr;
    QVariantAnimation *m_motion = nullptr;
    double m_phase = 0; // 0 hidden below, 1 shown
    bool m_leaving = false;
};
