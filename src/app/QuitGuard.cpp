#include "app/QuitGuard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace QuitGuard {

namespace {

struct Installed {
    int id;
    Check check;
};

QList<Installed> &installedChecks()
{
    static QList<Installed> checks;
    return checks;
}

// True from an answered Quit (or a quit from elsewhere: a signal, the session) until the
// windows it closes have closed, so closing them does not ask a second time.
bool g_quitting = false;

void quitUnderWay()
{
    g_quitting = true;
    // The windows close within the same turn; a quit refused later asks again.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { g_quitting = false; });
}

class QuitWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            quitUnderWay();
        return false;
    }
};

void watchQuits()
{
    static bool watching = false;
    if (watching || !QCoreApplication::instance())
        return;
    watching = true;
    QCoreApplication::instance()->installEventFilter(new QuitWatch(QCoreApplication::instance()));
}

// Whether the program would end once `closing` closed: no other visible window of its own
// (not a popup, tool window or dialog over another) stays, as Qt decides on its last one.
bool closingEnds(const QWindow *closing)
{
    if (!QGuiApplication::quitOnLastWindowClosed())
        return false;
    for (const QWindow *other : QGuiApplication::topLevelWindows()) {
        if (other == closing || !other->isVisible() || other->transientParent())
            continue;
        const Qt::WindowType type = other->type();
        if (type == Qt::Window || type == Qt::Dialog)
            return false;
    }
    return true;
}
}

int install(Check check)
{
    static int next = 0;
    watchQuits();
    installedChecks().append({++next, std::move(check)});
    return next;
}

void remove(int id)
{
    installedChecks().removeIf([id](const Installed &i) { return i.id == id; });
}

bool mayQuit(QWidget *parent)
{
    const QList<Installed> checks = installedChecks();
    for (const Installed &i : checks)
        if (i.check && !i.check(parent))
            return false;
    quitUnderWay();
    return true;
}

bool mayCloseWindow(QWidget *parent, const QWindow *closing)
{
    if (g_quitting || !closingEnds(closing))
        return true;
    return mayQuit(parent);
}

}
