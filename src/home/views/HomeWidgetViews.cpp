#include "home/views/HomeWidgetViews.h"

#include <QWidget>

// One case per kind: a kind whose view this version lacks answers false and nullptr.

bool hasHomeWidgetView(HomeWidgetKind kind)
{
    switch (kind) {
    case HomeWidgetKind::worldClock:
    case HomeWidgetKind::today:
    case HomeWidgetKind::diskSpace:
    case HomeWidgetKind::downloadsInbox:
    case HomeWidgetKind::photoFrame:
    case HomeWidgetKind::pinnedFolder: return false;
    }
    return false;
}

QWidget *makeHomeWidgetView(const HomeWidget &widget, HomeWidgetContext &context, QWidget *parent)
{
    Q_UNUSED(context);
    Q_UNUSED(parent);
    switch (widget.kind) {
    case HomeWidgetKind::worldClock:
    case HomeWidgetKind::today:
    case HomeWidgetKind::diskSpace:
    case HomeWidgetKind::downloadsInbox:
    case HomeWidgetKind::photoFrame:
    case HomeWidgetKind::pinnedFolder: return nullptr;
    }
    return nullptr;
}

bool canPickWidgetFolder()
{
    return false;
}

void pickWidgetFolder(const QUuid &id, HomeWidgetContext &context, QWidget *parent)
{
    Q_UNUSED(id);
    Q_UNUSED(context);
    Q_UNUSED(parent);
}
