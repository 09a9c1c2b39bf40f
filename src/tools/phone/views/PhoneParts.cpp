#include "tools/phone/views/PhoneParts.h"

#include "app/ContentState.h"
#include "app/window/WindowParts.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/lookups/StoreLookups.h"
#include "browser/sidebar/SidebarPhones.h"
#include "browser/views/ToastOverlay.h"
#include "tools/phone/IPhoneBrowser.h"
#include "tools/phone/views/IPhoneView.h"

#include <QPointer>

#include <utility>

void registerPhoneParts()
{
    // The window's lookups go with the shared objects when those are made again: set each time.
    StoreLookups::shared().phoneName = [](const QString &id) -> std::optional<QString> {
        if (const std::optional<IPhoneBrowser::Phone> phone = IPhoneBrowser::shared().phone(id))
            return phone->name;
        return std::nullopt;
    };
    StoreLookups::shared().watchPhones = [](QObject *context, std::function<void()> changed) {
        QObject::connect(&IPhoneBrowser::shared(), &IPhoneBrowser::phonesChanged, context, changed);
    };
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SidebarPhones &hooks = SidebarPhones::shared();
    hooks.phones = [] {
        QList<SidebarPhones::Phone> list;
        for (const IPhoneBrowser::Phone &phone : IPhoneBrowser::shared().phones())
            list << SidebarPhones::Phone{phone.id, phone.name};
        return list;
    };
    // A sidebar being made is the moment the browser starts looking for phones.
    hooks.watch = [](QObject *context, std::function<void()> changed) {
        IPhoneBrowser::shared().start();
        QObject::connect(&IPhoneBrowser::shared(), &IPhoneBrowser::phonesChanged, context, changed);
    };
    // A drop on a favourite takes the pending drag, once, and copies it there.
    const auto drop = [](const PhoneCopyTarget &to, DirectoryModel *pane) {
        std::optional<IPhoneView::Dragged> drag = std::exchange(IPhoneView::dragged(), std::nullopt);
        if (!drag || drag->items.isEmpty())
            return false;
        QPointer<DirectoryModel> target(pane);
        IPhoneView::copyItems(IPhoneBrowser::shared(), drag->items, drag->phone, to,
                              [target]() -> DirectoryModel * { return target.data(); });
        return true;
    };
    hooks.dropItems = [drop](const QString &folder, DirectoryModel *pane) { return drop(PhoneCopyTarget::ofFolder(folder), pane); };
    // A drop on a workspace row copies for that workspace, whatever the page's own target.
    hooks.dropForWorkspace = [drop](const QUuid &workspace, DirectoryModel *pane) {
        return drop(PhoneCopyTarget::ofWorkspace(workspace), pane);
    };
    WindowParts::registerPage(DetailRouting::View::iPhone, [](ContentState &window, QWidget *parent) -> QWidget * {
        QPointer<ContentState> state(&window);
        const std::optional<PanesPage> page = window.panes().page();
        const QString phone = page && page->kind == PanesPage::Kind::iPhone ? page->phone : QString();
        auto *view = new IPhoneView(IPhoneBrowser::shared(), phone,
                                    [state]() -> DirectoryModel * { return state ? state->panes().active() : nullptr; },
                                    parent);
        // The copy's notice and its Undo show over the page.
        new ToastOverlay(window.panes().active(), 64, view);
        // The toolbar's search field searches the phone's screenshots while the page shows.
        const auto takeSearch = [state, phone] {
            if (!state)
                return;
            const std::optional<PanesPage> now = state->panes().page();
            if (now && now->kind == PanesPage::Kind::iPhone && now->phone == phone)
                IPhoneBrowser::shared().setQuery(state->searchFieldText());
        };
        QObject::connect(&window, &ContentState::stateChanged, view, takeSearch);
        takeSearch();
        return view;
    });
}
