/*
 * Reads facts about a picture through a table of functions in a separate library, which is loaded
 * on the first read. A failed load is remembered like a successful one: the warning is logged
 * once, and every later read() gives nullopt without trying again.
 */
#include "platform/PictureFacts.h"

#include "platform/LateLibrary.h"

#include <QFile>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcPictureFacts, "quendo.pictures")

const PictureFactsTable *pictureFactsTable()
{
    // Opened once, by the first worker that asks; the others wait for it here.
    static const PictureFactsTable *const table = []() -> const PictureFactsTable * {
        const QByteArray path = QFile::encodeName(LateLibrary::besideProgram(QUENDO_EXIF_LIBRARY));
        void *library = LateLibrary::open(path.constData());
        using Entry = const void *(*)(int);
        Entry entry = nullptr;
        if (!LateLibrary::bind(library, "quendo_picture_facts", entry)) {
            // dlerror() clears the message it returns and gives null when none is pending, hence
            // the single call and the fallback text.
            const char *why = ::dlerror();
            qCWarning(lcPictureFacts, "Pictures' metadata cannot be read: %s is missing or damaged (%s)", path.constData(),
                      why ? why : "no entry");
            return nullptr;
        }
        // The library gets the table version this program expects, and a null answer turns it
        // down.
        const auto *found = static_cast<const PictureFactsTable *>(entry(kPictureFactsVersion));
        if (!found)
            qCWarning(lcPictureFacts, "Pictures' metadata cannot be read: %s is not the one built with this program",
                      path.constData());
        return found;
    }();
    return table;
}

}

namespace PictureFacts {

std::optional<Facts> read(const QString &path, qint64 cap, qint64 profileCap)
{
    const PictureFactsTable *table = pictureFactsTable();
    Facts facts;
    // A missing table and a failed read look the same to the caller; partly filled facts are
    // dropped.
    if (!table || !table->read(path, cap, profileCap, facts))
        return std::nullopt;
    return facts;
}

}
