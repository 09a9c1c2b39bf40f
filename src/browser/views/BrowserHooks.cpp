/*
 * Holds the two window-supplied functions in function-local statics, created empty on first use,
 * so they can be set or read at any moment of start-up.
 */
#include "browser/views/BrowserHooks.h"

namespace BrowserHooks {

namespace {
MenuFiller &filler()
{
    static MenuFiller instance;
    return instance;
}
ColumnPreviewMaker &previewMaker()
{
    static ColumnPreviewMaker instance;
    return instance;
}
}

void setMenuFiller(MenuFiller menuFiller)
{
    filler() = std::move(menuFiller);
}

const MenuFiller &menuFiller()
{
    return filler();
}

void setColumnPreviewMaker(ColumnPreviewMaker maker)
{
    previewMaker() = std::move(maker);
}

const ColumnPreviewMaker &columnPreviewMaker()
{
    return previewMaker();
}

}
