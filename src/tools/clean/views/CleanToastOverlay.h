#pragma once

#include <QObject>

class BrushUpModel;
class QVariantAnimation;
class QWidget;
class ToastView;

// Shows the Smart Clean model's toast at the bottom centre of the page, moving it in from
// the bottom edge with a fade; raised above the review bar while a review shows. Undo takes
// back the move the toast reports; the close button clears the toast.
class CleanToastOverlay : public QObject {
    Q_OBJECT
public:
    CleanToastOverlay(BrushUpModel &model, QWidget *host);
    ToastView *view() const { return m_view; }
    bool isShowing() const;
    void place();

    static constexpr int kAnimationMs = 300;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    BrushUpModel &m_model;
    QWidget *m_host;
    ToastView *m_view;
    QVariantAnimation *m_motion;
    double m_phase = 0;
    bool m_leaving = false;
};
