/*
 * Reads one archive into a state a view can show, on the calling thread. The placeholder check
 * comes first, before the archive is read at all. The listing follows, with a partial state for
 * each batch when asked, and each listing gets its own search index.
 */
#include "tools/archive/ArchiveState.h"

#include "browser/preview/PeekTexts.h"

#include <QCoreApplication>

ArchiveState ArchiveState::load(const FileItem &item, const std::atomic_bool *cancel,
                                const std::function<void(ArchiveState &&soFar)> &soFar)
{
    ArchiveState state;
    if (const std::optional<QString> placeholder = PeekTexts::placeholderText(item)) {
        state.kind = Kind::failed;
        state.failure = *placeholder;
        return state;
    }
    Archive::ListingBatches batches;
    if (soFar)
        batches.heard = [&soFar](Archive::Listing &&listing) {
            ArchiveState partial;
            auto shared = std::make_shared<const Archive::Listing>(std::move(listing));
            // Built before the move below, which leaves `shared` empty.
            partial.index = ArchiveRows::index(shared->nodes);
            partial.listing = std::move(shared);
            soFar(std::move(partial));
        };
    Archive::Result<Archive::Listing> read = Archive::listing(item.path(), kViewLimit, cancel, batches);
    if (const auto *failure = std::get_if<Archive::Failure>(&read)) {
        // The untouched state is still `reading`, which the loader takes as nothing to tell.
        if (failure->kind == Archive::Failure::Kind::cancelled)
            return state;
        state.kind = Kind::failed;
        state.failure = QCoreApplication::translate("ArchiveState", "Can't look inside: %1").arg(failure->description());
        return state;
    }
    auto listing = std::make_shared<const Archive::Listing>(std::get<Archive::Listing>(std::move(read)));
    state.index = ArchiveRows::index(listing->nodes);
    state.listing = std::move(listing);
    state.kind = Kind::read;
    return state;
}
