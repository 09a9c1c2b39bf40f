#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Whether the window a view sits in is on screen, as that window reports it (the browser
// window reports once it has been minimised or covered for a while, and again as soon as it
// shows). Views that draw pictures load them only while it is true and let them go when it
// turns false. A window that never reports — a panel, a sheet of its own — counts as
// showing. Main thread.
class WindowShowing : public QObject {
    Q_OBJECT
public:
    // The window's report; followers inside it hear of each change.
    static void set(QWidget *window, bool showing);
    // The report of the window `view` sits in; true when it never said.
    static bool of(const QWidget *view);
    // Calls `changed` whenever the window `view` sits in reports a change, for as long as
    // the view lives.
    static void follow(QWidget *view, std::function<void(bool showing)> changed);

Q_SIGNALS:
    void reported(QWidget *window, bool showing);

private:
    WindowShowing() = default;
    static WindowShowing &shared();
};
