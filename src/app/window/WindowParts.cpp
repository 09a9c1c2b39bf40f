/*
 * Keeps one process-wide registry of factories and callbacks: the register and set functions store
 * into it, and the lookups hand back copies, so a part must be registered before it is asked for.
 */
#include "app/window/WindowParts.h"

#include <QHash>

namespace WindowParts {

namespace {
struct Registry {
    QHash<int, PageFactory> pages;
    QHash<int, PaneFactory> paneParts;
    QHash<int, WindowFactory> windowParts;
    UninstallPreparer uninstall;
    std::function<ApplicationVersion()> versions;
};

Registry &registry()
{
    // Built on the first call, whichever setter or lookup makes it.
    static Registry r;
    return r;
}
}

void setUninstallPreparer(UninstallPreparer preparer)
{
    registry().uninstall = std::move(preparer);
}

UninstallPreparer uninstallPreparer()
{
    return registry().uninstall;
}

void setApplicationVersions(std::function<ApplicationVersion()> make)
{
    registry().versions = std::move(make);
}

ApplicationVersion applicationVersion()
{
    // The stored maker runs again on each call; without one the result is an empty function.
    return registry().versions ? registry().versions() : ApplicationVersion();
}

bool registerPage(DetailRouting::View view, PageFactory factory)
{
    // insert() replaces an earlier factory for the same view, so the last registration wins.
    registry().pages.insert(int(view), std::move(factory));
    return true;
}

bool registerPanePart(PanePart part, PaneFactory factory)
{
    registry().paneParts.insert(int(part), std::move(factory));
    return true;
}

bool registerWindowPart(WindowPart part, WindowFactory factory)
{
    registry().windowParts.insert(int(part), std::move(factory));
    return true;
}

PageFactory page(DetailRouting::View view)
{
    // An unregistered view gives an empty std::function; test it first, since calling it throws.
    return registry().pages.value(int(view));
}

PaneFactory panePart(PanePart part)
{
    return registry().paneParts.value(int(part));
}

WindowFactory windowPart(WindowPart part)
{
    return registry().windowParts.value(int(part));
}

}
