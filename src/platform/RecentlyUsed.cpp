/*
 * Reads recently-used lists into entries and adds uses to the desktop's list. Reading goes from
 * read(), which caps the size, to parse(), which streams the XML and keeps the local files it
 * finds. Recording goes from noteUse() through SharedFileEdit to withUse(), which edits the text
 * with GLib's bookmark parser, so that bookmarks parse() would skip are still carried over.
 * withUse() itself touches no file.
 */
#include "platform/RecentlyUsed.h"
#include "platform/BaseDirs.h"
#include "platform/RegularFile.h"
#include "platform/PathText.h"
#include "platform/SharedFileEdit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <QScopeGuard>
#include <QXmlStreamWriter>

#include <glib.h>

#include <memory>

namespace RecentlyUsed {

namespace {

QString dataHome()
{
    return BaseDirs::dataHome();
}

// A missing or malformed time gives none, and parse() keeps the entry without it.
std::optional<QDateTime> xbelTime(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    QDateTime time = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text.toString(), Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

struct GFree {
    void operator()(gchar *text) const { g_free(text); }
};

} // namespace

// With one time present that one is returned, and with neither, none. A visit at 10:00 and a
// change at 10:05 give 10:05.
std::optional<QDateTime> Entry::lastUsed() const
{
    if (visited && modified)
        return std::max(*visited, *modified);
    return visited ? visited : modified;
}

QString desktopListPath()
{
    return dataHome() + QStringLiteral("/recently-used.xbel");
}

QString ownListPath()
{
    return dataHome() + QStringLiteral("/quendo/recently-opened.xbel");
}

QList<Entry> parse(const QByteArray &xml)
{
    QList<Entry> entries;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        // After an XML error readNext() returns no start element and atEnd() turns true, so the
        // entries gathered so far are returned.
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("bookmark"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QUrl url = QUrl(attributes.value(QLatin1String("href")).toString(), QUrl::StrictMode);
        // A file URL that names a host is skipped, since toLocalFile() would turn it into a
        // //host/path form.
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
            continue;
        const QString path = url.toLocalFile();
        if (!QDir::isAbsolutePath(path))
            continue;
        entries.append({QDir::cleanPath(path), xbelTime(attributes.value(QLatin1String("modified"))),
                        xbelTime(attributes.value(QLatin1String("visited")))});
    }
    return entries;
}

QList<Entry> read(const QString &filePath)
{
    QFile file;
    if (!RegularFile::open(file, filePath))
        return {};
    // A list cut off at the cap ends in broken XML, which ends parse() with the entries read so
    // far.
    return parse(file.read(kFileCap));
}

QList<Entry> readAll()
{
    return read(desktopListPath()) + read(ownListPath());
}

QByteArray write(const QList<Entry> &entries)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("xbel"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    for (const Entry &entry : entries) {
        writer.writeStartElement(QStringLiteral("bookmark"));
        // The encoded form is pure ASCII, so Latin-1 loses nothing.
        writer.writeAttribute(QStringLiteral("href"), QString::fromLatin1(QUrl::fromLocalFile(entry.path).toEncoded()));
        if (entry.modified)
            writer.writeAttribute(QStringLiteral("modified"), entry.modified->toUTC().toString(Qt::ISODateWithMs));
        if (entry.visited)
            writer.writeAttribute(QStringLiteral("visited"), entry.visited->toUTC().toString(Qt::ISODateWithMs));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return out;
}

std::optional<QByteArray> withUse(const QByteArray &xbel, const Use &use)
{
    if (!QDir::isAbsolutePath(use.path) || use.application.isEmpty())
        return std::nullopt;
    GBookmarkFile *file = g_bookmark_file_new();
    const auto freeFile = qScopeGuard([file] { g_bookmark_file_free(file); });
    GError *error = nullptr;
    // Blank text skips the load and starts an empty list; text GLib cannot load gives none, so the
    // caller has nothing to write.
    if (!xbel.trimmed().isEmpty()
        && !g_bookmark_file_load_from_data(file, xbel.constData(), gsize(xbel.size()), &error)) {
        g_clear_error(&error);
        return std::nullopt;
    }
    const QByteArray uri = PathText::fileUrl(QDir::cleanPath(use.path)).toEncoded();
    const QByteArray name = use.application.toUtf8();
    const QByteArray exec = use.exec.toUtf8();
    // Whole seconds: a use at 12.9 s is recorded as 12 s.
    GDateTime *when = g_date_time_new_from_unix_utc(use.when.toSecsSinceEpoch());
    const auto freeWhen = qScopeGuard([when] { g_date_time_unref(when); });
    // Asked before the setters below, because they create a missing item and the answer would then
    // be yes every time; the added time is set only for a new one.
    const bool known = g_bookmark_file_has_item(file, uri.constData());
    if (!use.mimeType.isEmpty())
        g_bookmark_file_set_mime_type(file, uri.constData(), use.mimeType.toUtf8().constData());
    // The count stays 0 for an application not yet listed, so its first use is stored as 1; a
    // stored 3 becomes 4.
    guint count = 0;
    if (g_bookmark_file_has_application(file, uri.constData(), name.constData(), nullptr))
        g_bookmark_file_get_application_info(file, uri.constData(), name.constData(), nullptr, &count, nullptr, nullptr);
    if (!g_bookmark_file_set_application_info(file, uri.constData(), name.constData(), exec.constData(), int(count + 1),
                                              when, &error)) {
        g_clear_error(&error);
        return std::nullopt;
    }
    if (!known)
        g_bookmark_file_set_added_date_time(file, uri.constData(), when);
    g_bookmark_file_set_modified_date_time(file, uri.constData(), when);
    g_bookmark_file_set_visited_date_time(file, uri.constData(), when);
    gsize length = 0;
    const std::unique_ptr<gchar, GFree> out(g_bookmark_file_to_data(file, &length, &error));
    if (!out) {
        g_clear_error(&error);
        return std::nullopt;
    }
    // Copied with its length, as the GLib buffer is freed on return.
    return QByteArray(out.get(), qsizetype(length));
}

int noteUse(const Use &use)
{
    bool damaged = false;
    const int error = SharedFileEdit::edit(
        desktopListPath(),
        [&](const SharedFileEdit::Read &now) -> std::optional<QByteArray> {
            const std::optional<QByteArray> next = withUse(now.text, use);
            damaged = !next;
            return next;
        },
        kFileCap, 0600);
    // An errno from the edit wins; EBADMSG is reported only when the edit gave 0 and withUse()
    // returned none.
    return error ? error : damaged ? EBADMSG : 0;
}


}
