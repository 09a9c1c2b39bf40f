/*
 * Reads and edits the bookmark file that GTK programs share. The editing functions work on plain
 * text: they split it into lines, use pathOfLine() to recognise the ones that name local folders,
 * and join the lines again, so that foreign lines pass through untouched. read() and change()
 * connect them to the real file through SharedFileEdit, and change() applies all its edits to the
 * text it is handed at that moment, not to an earlier copy.
 */
#include "platform/DesktopBookmarks.h"

#include "platform/BaseDirs.h"
#include "platform/PathText.h"
#include "platform/SharedFileEdit.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace DesktopBookmarks {

namespace {

// The file is a few lines; a larger one is not the file GTK writes.
constexpr qint64 kCap = 1024 * 1024;

// The local folder a line names; empty for any other line.
QString pathOfLine(const QByteArray &line, QString *label = nullptr)
{
    QByteArray text = line;
    if (text.endsWith('\r'))
        text.chop(1);
    const qsizetype space = text.indexOf(' ');
    const QByteArray uri = space < 0 ? text : text.left(space);
    if (!uri.startsWith("file://"))
        return {};
    const QUrl url = QUrl::fromEncoded(uri, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        return {};
    const QString path = PathText::pathOfUrl(url);
    if (!QDir::isAbsolutePath(path))
        return {};
    if (label)
        *label = space < 0 ? QString() : QString::fromUtf8(text.mid(space + 1));
    // Cleaned so that paths compare as strings. The editing functions clean their arguments the
    // same way, and "/srv/data/" matches "/srv/data".
    return QDir::cleanPath(path);
}

QByteArray lineOf(const QString &path)
{
    return PathText::fileUrl(QDir::cleanPath(path)).toEncoded();
}

QList<QByteArray> linesOf(const QByteArray &text, bool *endsWithFeed)
{
    // Text ending in a line feed splits into one empty item too many: "a\nb\n" gives "a", "b" and
    // "". That last item is taken off and remembered in the flag, so joined() can rebuild the same
    // bytes. Empty text gives no lines.
    QList<QByteArray> lines = text.split('\n');
    *endsWithFeed = text.isEmpty() || text.endsWith('\n');
    if (*endsWithFeed)
        lines.removeLast();
    return lines;
}

QByteArray joined(const QList<QByteArray> &lines, bool endsWithFeed)
{
    QByteArray out = lines.join('\n');
    // Without the check for lines, removing the last bookmark would leave a lone line feed instead
    // of empty text.
    if (!lines.isEmpty() && endsWithFeed)
        out += '\n';
    return out;
}

}

QString filePath()
{
    return BaseDirs::configHome() + QStringLiteral("/gtk-3.0/bookmarks");
}

QList<Bookmark> parse(const QByteArray &text)
{
    QList<Bookmark> bookmarks;
    QSet<QString> seen;
    bool feed = true;
    for (const QByteArray &line : linesOf(text, &feed)) {
        QString label;
        const QString path = pathOfLine(line, &label);
        // When a folder is listed twice, the first line and its label win.
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        bookmarks.append({path, label});
    }
    return bookmarks;
}

QByteArray withAdded(const QByteArray &text, const QStringList &paths)
{
    bool feed = true;
    QList<QByteArray> lines = linesOf(text, &feed);
    QSet<QString> present;
    // Lines that name no local folder put an empty string in the set. It cannot match below, where
    // only absolute paths are looked up.
    for (const QByteArray &line : std::as_const(lines))
        present.insert(pathOfLine(line));
    bool added = false;
    for (const QString &path : paths) {
        const QString clean = QDir::cleanPath(path);
        if (!QDir::isAbsolutePath(clean) || present.contains(clean))
            continue;
        // Also catches a folder given twice in `paths`.
        present.insert(clean);
        lines.append(lineOf(clean));
        added = true;
    }
    // With nothing to add, the text goes back as it came, without gaining a final line feed.
    if (!added)
        return text;
    return joined(lines, true);
}

QByteArray withRemoved(const QByteArray &text, const QStringList &paths)
{
    QSet<QString> gone;
    for (const QString &path : paths)
        gone.insert(QDir::cleanPath(path));
    bool feed = true;
    QList<QByteArray> lines = linesOf(text, &feed);
    const qsizetype before = lines.size();
    lines.removeIf([&](const QByteArray &line) {
        const QString path = pathOfLine(line);
        // The test for an empty path protects foreign lines even if `paths` holds an empty string.
        // All lines naming a removed folder go, duplicates included.
        return !path.isEmpty() && gone.contains(path);
    });
    if (lines.size() == before)
        return text;
    return joined(lines, feed);
}

QByteArray withMoved(const QByteArray &text, const QString &from, const QString &to)
{
    const QString source = QDir::cleanPath(from);
    bool feed = true;
    QList<QByteArray> lines = linesOf(text, &feed);
    bool moved = false;
    for (QByteArray &line : lines) {
        if (pathOfLine(line) != source)
            continue;
        const qsizetype space = line.indexOf(' ');
        // The remainder is copied from the space onwards, so the label follows the folder to its
        // new path with its bytes unchanged.
        line = lineOf(to) + (space < 0 ? QByteArray() : line.mid(space));
        moved = true;
    }
    return moved ? joined(lines, feed) : text;
}

std::optional<QList<Bookmark>> read()
{
    const std::optional<SharedFileEdit::Read> now = SharedFileEdit::read(filePath(), kCap);
    if (!now)
        return std::nullopt;
    return parse(now->text);
}

int change(const QStringList &added, const QStringList &removed, const QList<QPair<QString, QString>> &moved)
{
    if (added.isEmpty() && removed.isEmpty() && moved.isEmpty())
        return 0;
    // The file's folder may be made, never the configuration folder itself.
    if (!QFileInfo(BaseDirs::configHome()).isDir())
        return ENOENT;
    return SharedFileEdit::edit(
        filePath(),
        [&](const SharedFileEdit::Read &now) -> std::optional<QByteArray> {
            // The order matters. Moves come first and build on one another, so a removal or
            // addition has to name a folder by its new path. Additions come last, so a folder that
            // is both removed and added ends up on a new line at the end, without its old label.
            QByteArray text = now.text;
            for (const auto &[from, to] : moved)
                text = withMoved(text, from, to);
            text = withRemoved(text, removed);
            text = withAdded(text, added);
            // If there is no file and the edits leave no text, the callback returns nothing rather
            // than an empty text.
            if (!now.exists && text.isEmpty())
                return std::nullopt;
            return text;
        },
        kCap, 0644);
}

}
