#pragma once

#include <QObject>
#include <QPointer>

class DirectoryModel;
class QWidget;
class ToastMotion;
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

    ToastView *view() const;
    bool isShowing() const;
    // Keeps the toast above the host's other children.
    void raise();
    // Places the toast again (the host changed size).
    void setGeometry(const QRect &hostRect);

    static constexpr int kAnimationMs = 300; // the move-and-fade, as ToastMotion's

private:
    void follow();

    QPointer<DirectoryModel> m_pane;
    ToastMotion *m_motion;
};
