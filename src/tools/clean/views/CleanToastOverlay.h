#pragma once

#include <QObject>

class BrushUpModel;
class QWidget;
class ToastMotion;
class ToastView;

// Shows the Smart Clean model's toast at the bottom centre of the page, moving it in from
// the bottom edge with a fade; raised above the review bar while a review shows. Undo takes
// back the move the toast reports; the close button clears the toast.
class CleanToastOverlay : public QObject {
    Q_OBJECT
public:
    CleanToastOverlay(BrushUpModel &model, QWidget *host);
    ToastView *view() const;
    bool isShowing() const;
    void place();

    static constexpr int kAnimationMs = 300; // the move-and-fade, as ToastMotion's

private:
    BrushUpModel &m_model;
    ToastMotion *m_motion;
};
