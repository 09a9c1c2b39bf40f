#pragma once

#include "settings/Toast.h"

#include <QObject>

#include <functional>
#include <optional>

class QVariantAnimation;
class QWidget;
class ToastView;

// A toast at the bottom centre of a host widget: it moves in from the bottom edge with a
// fade and leaves the same way; a replaced toast changes in place. The overlays of the
// panes and of the tools' pages say which toast shows and what its buttons do.
class ToastMotion : public QObject {
    Q_OBJECT
public:
    // `bottom` gives the points between the toast and the host's bottom edge, asked at each
    // placing (a review bar may come and go under it).
    ToastMotion(QWidget *host, std::function<int()> bottom);

    ToastView *view() const { return m_view; }
    bool isShowing() const;
    // Shows `toast` (none: the shown one leaves).
    void follow(const std::optional<Toast> &toast);
    void place();

    // The move-and-fade, milliseconds.
    static constexpr int kAnimationMs = 300;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveTo(double end);

    QWidget *m_host;
    std::function<int()> m_bottom;
    ToastView *m_view;
    QVariantAnimation *m_motion;
    double m_phase = 0; // 0 hidden below, 1 shown
    bool m_leaving = false;
};
