#include "app/QuitGuard.h"

#include <QList>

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

}

int install(Check check)
{
    static int next = 0;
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
    return true;
}

}
