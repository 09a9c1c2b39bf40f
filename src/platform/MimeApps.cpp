#include "platform/MimeApps.h"

#include "platform/BaseDirs.h"
#include "platform/SharedFileEdit.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace MimeApps {

namespace {

// One line of the file as it was, without its line feed (a carriage return stays in it).
struct Lines {
    QList<QByteArray> lines;
    bool endsWithFeed = true;

    explicit Lines(const QByteArray &text)
    {
        lines = text.split('\n');
        endsWithFeed = text.isEmpty() || text.endsWith('\n');
        if (endsWithFeed)
            lines.removeLast(); // what follows the last line feed is nothing
    }
    QByteArray joined() const
    {
        QByteArray out = lines.join('\n');
        if (!lines.isEmpty() && endsWithFeed)
            out += '\n';
        return out;
    }
};

QByteArray groupOf(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith('[') && trimmed.endsWith(']'))
        return trimmed.mid(1, trimmed.size() - 2);
    return {};
}

bool isKeyLine(const QByteArray &line, const QByteArray &key)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith('#'))
        return false;
    const qsizetype equals = trimmed.indexOf('=');
    return equals > 0 && trimmed.left(equals).trimmed() == key;
}

QList<QByteArray> valuesOf(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    QList<QByteArray> values;
    for (const QByteArray &value : trimmed.mid(trimmed.indexOf('=') + 1).split(';'))
        if (!value.trimmed().isEmpty())
            values << value.trimmed();
    return values;
}

// The lines of the first group of that name: its header's index and the index after its
// last line; none when the file has no such group.
struct Range {
    qsizetype header = -1;
    qsizetype end = -1;
};
Range rangeOf(const Lines &file, const QByteArray &group)
{
    Range range;
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const QByteArray name = groupOf(file.lines.at(i));
        if (range.header < 0) {
            if (name == group)
                range.header = i;
        } else if (!name.isEmpty()) {
            range.end = i;
            return range;
        }
    }
    if (range.header >= 0)
        range.end = file.lines.size();
    return range;
}

// Sets the key's line in the group to `line` (the first such line; later ones of the same key
// go), or adds it after the group's last line that is not blank, or adds the group at the end.
// `value` maps the old line (empty when none) to the new one; an empty result drops the key.
void setKey(Lines &file, const QByteArray &group, const QByteArray &key,
            const std::function<QByteArray(const QByteArray &old)> &value)
{
    Range range = rangeOf(file, group);
    if (range.header < 0) {
        const QByteArray line = value({});
        if (line.isEmpty())
            return;
        if (!file.lines.isEmpty()) {
            if (!file.endsWithFeed)
                file.endsWithFeed = true; // the old last line gets the feed it lacked
            if (!file.lines.constLast().trimmed().isEmpty())
                file.lines << QByteArray();
        }
        file.lines << QByteArray('[' + group + ']') << line;
        file.endsWithFeed = true;
        return;
    }
    QList<qsizetype> found;
    for (qsizetype i = range.header + 1; i < range.end; ++i)
        if (isKeyLine(file.lines.at(i), key))
            found << i;
    if (!found.isEmpty()) {
        const QByteArray old = file.lines.at(found.first());
        const QByteArray line = value(old);
        if (line == old)
            return;
        // Later lines of the same key would hide the new one from some readers.
        for (qsizetype i = found.size() - 1; i > 0; --i)
            file.lines.removeAt(found.at(i));
        if (line.isEmpty())
            file.lines.removeAt(found.first());
        else
            file.lines[found.first()] = line;
        return;
    }
    const QByteArray line = value({});
    if (line.isEmpty())
        return;
    qsizetype at = range.end;
    while (at > range.header + 1 && file.lines.at(at - 1).trimmed().isEmpty())
        --at;
    file.lines.insert(at, line);
}

}

QString userListPath()
{
    return BaseDirs::configHome() + QStringLiteral("/mimeapps.list");
}

QByteArray withDefault(const QByteArray &text, const QString &mimeType, const QString &desktopId)
{
    const QByteArray key = mimeType.toUtf8();
    const QByteArray id = desktopId.toUtf8();
    Lines file(text);
    setKey(file, "Default Applications", key, [&](const QByteArray &) -> QByteArray { return key + '=' + id; });
    setKey(file, "Added Associations", key, [&](const QByteArray &old) -> QByteArray {
        QByteArray line = key + '=' + id + ';';
        for (const QByteArray &other : valuesOf(old))
            if (other != id)
                line += other + ';';
        return line;
    });
    setKey(file, "Removed Associations", key, [&](const QByteArray &old) -> QByteArray {
        if (old.isEmpty())
            return {};
        const QList<QByteArray> values = valuesOf(old);
        if (!values.contains(id))
            return old;
        QByteArray line = key + '=';
        bool any = false;
        for (const QByteArray &other : values)
            if (other != id) {
                line += other + ';';
                any = true;
            }
        return any ? line : QByteArray();
    });
    return file.joined();
}

int setDefault(const QString &mimeType, const QString &desktopId)
{
    if (mimeType.isEmpty() || desktopId.isEmpty() || mimeType.contains(QLatin1Char('\n')) || desktopId.contains(QLatin1Char('\n'))
        || desktopId.contains(QLatin1Char(';')) || mimeType.contains(QLatin1Char('=')))
        return EINVAL;
    return SharedFileEdit::edit(userListPath(), [&](const SharedFileEdit::Read &now) -> std::optional<QByteArray> {
        return withDefault(now.text, mimeType, desktopId);
    });
}

void setDefaultLater(const QString &mimeType, const QString &desktopId, QObject *context,
                     std::function<void(int error)> done)
{
    // One writer at a time: two choices made quickly land in the order made.
    QThreadPool *pool = WorkerPools::pool(WorkerPools::Pool::MimeAppsWriter);
    const QPointer<QObject> guarded(context);
    (void)QtConcurrent::run(pool, [mimeType, desktopId, guarded, done = std::move(done)] {
        const int error = setDefault(mimeType, desktopId);
        if (!done)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guarded, done, error] {
                if (guarded)
                    done(error);
            },
            Qt::QueuedConnection);
    });
}

}
