/*
 * Registers the maker of Home pages and gives each window the one search object that its Home page
 * works on. A page made later for the same window gets the same search, since homeSearchOf looks
 * for an existing one first.
 */
#include "home/views/HomeParts.h"

#include "app/ContentState.h"
#include "app/window/WindowParts.h"
#include "browser/search/PaneFind.h"
#include "home/HomeFinder.h"
#include "home/HomeSearch.h"
#include "home/views/HomeView.h"

HomeSearch &homeSearchOf(ContentState &window)
{
    if (auto *search = window.findChild<HomeSearch *>(QString(), Qt::FindDirectChildrenOnly))
        return *search;
    // The window as parent both ends the search with the window and lets the lookup above find it
    // next time.
    auto *search = new HomeSearch(HomeFinder::sources(PaneFind::index()), &window);
    // The toolbar's field on Home and the Home field edit one text.
    search->setQuery(window.homeQuery());
    QObject::connect(search, &HomeSearch::queryChanged, &window, [search, state = &window] { state->setHomeQuery(search->query()); });
    QObject::connect(&window, &ContentState::stateChanged, search, [search, state = &window] { search->setQuery(state->homeQuery()); });
    return *search;
}

void registerHomeParts()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    WindowParts::registerPage(DetailRouting::View::home, [](ContentState &window, QWidget *parent) -> QWidget * {
        return new HomeView(window, homeSearchOf(window), parent);
    });
}
