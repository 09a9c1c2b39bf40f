#pragma once

#include "welcome/WelcomeFlow.h"

#include <QPointer>
#include <optional>
#include <QWidget>

class QVBoxLayout;

// The welcome window: a decorated window of fixed size per step (880 × 680 for the full
// steps, 400 × 430 for the check's; more where a larger text scale needs it), dragged also by its background, re-centred when it
// grows (X11 only: Wayland places windows itself). It shows the flow's step and, at the
// maker's note, prepares the first browser window beneath itself; the note's button hands
// over to it. Only one exists. Main thread.
class WelcomeWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kFullSize{880, 680};
    static constexpr QSize kSmallSize{400, 430};

    // The open welcome window, if any.
    static WelcomeWindow *current();
    // Opens the welcome window (or brings the open one forward).
    static WelcomeWindow *open();
    // Brings the open welcome window forward; false when none is open.
    static bool bringForward();
    // Whether a window made invisible stays unseen (a compositor, or not X11): only then is
    // the browser window made beneath the note before its button is pressed. Tests set it.
    static bool windowsFade();
    static void setWindowsFadeForTests(std::optional<bool> fade);

    explicit WelcomeWindow(QWidget *parent = nullptr);
    ~WelcomeWindow() override;

    WelcomeFlow &flow() { return *m_flow; }
    // The page of the current step.
    QWidget *page() const { return m_page; }

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void placeLanguageMenu(QWidget *page);
    void showStep();
    void prepareOpening();
    void startUsing();
    // The browser window, made beneath this one or not yet, shows now, with no transition.
    void showBrowserAtOnce();
    void centre();
    // The step's size: small or full, grown to the room Make it yours or the closed folders'
    // list needs.
    void fitToPage();

    WelcomeFlow *m_flow;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_page;
    bool m_small = false;
    bool m_begun = false;
};
