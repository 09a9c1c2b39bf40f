#include "platform/Copier.h"

#include "platform/Mover.h"
#include "platform/NameFit.h"
#include "platform/PathText.h"
#include "platform/TreeCopy.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Notes of partial copies in progress, one file each: "<pid>\n<path>".
QString notesFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/quendo/partials");
}

QString noteFor(const QString &partial)
{
    const QString name = partial.section(QLatin1Char('/'), -1);
    // The UUID after the prefix names the note.
    return notesFolder() + QLatin1Char('/') + name.mid(Copier::partialPrefix().size(), 36);
}

void writeNote(const QString &partial)
{
    QDir().mkpath(notesFolder());
    QFile note(noteFor(partial));
    if (note.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        note.write(QByteArray::number(qint64(::getpid())) + '\n' + PathText::encode(partial));
        note.flush();
        ::fsync(note.handle());
    }
}

void forgetNote(const QString &partial)
{
    ::unlink(PathText::encode(noteFor(partial)).constData());
}

bool isRunningQuendo(qint64 pid)
{
    if (pid <= 0 || pid == ::getpid())
        return pid == ::getpid();
    char self[PATH_MAX + 1] = {0};
    char other[PATH_MAX + 1] = {0};
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    return ::readlink("/proc/self/exe", self, PATH_MAX) > 0 && ::readlink(link.constData(), other, PATH_MAX) > 0
        && std::strcmp(self, other) == 0;
}

}

int Copier::copyAside(const QString &from, const QString &to, const Options &options, QString *partialOut)
{
    const QString target = QDir::cleanPath(to);
    struct stat status;
    if (::lstat(PathText::encode(from).constData(), &status) != 0)
        return errno;
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : target.left(std::max<qsizetype>(slash, 1));
    const QString name = target.mid(slash + 1);
    // Built aside under a hidden name, then given its name without replacing anything.
    const QString prefix = partialPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QLatin1Char('-');
    const QString partial = folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"))
        + NameFit::fitted(name, [&](const QString &s) -> QString { return prefix + s; }, NameFit::maxBytes(folder));
    const QByteArray partialPath = PathText::encode(partial);
    writeNote(partial);
    const int error = TreeCopy::copy(PathText::encode(from), partialPath, options);
    if (error) {
        TreeCopy::removePartial(partialPath);
        forgetNote(partial);
        return error;
    }
    if (partialOut)
        *partialOut = partial;
    return 0;
}

int Copier::place(const QString &partial, const QString &to)
{
    const int error = Mover::move(partial, QDir::cleanPath(to));
    if (error)
        TreeCopy::removePartial(PathText::encode(partial));
    forgetNote(partial);
    return error;
}

void Copier::discard(const QString &partial)
{
    TreeCopy::removePartial(PathText::encode(partial));
    forgetNote(partial);
}

void Copier::notePartial(const QString &partial)
{
    writeNote(partial);
}

void Copier::forgetPartial(const QString &partial)
{
    forgetNote(partial);
}

int Copier::clearLeftoverPartials()
{
    int cleared = 0;
    const QDir notes(notesFolder());
    for (const QString &entry : notes.entryList(QDir::Files | QDir::Hidden)) {
        QFile note(notes.filePath(entry));
        if (!note.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = note.read(PATH_MAX + 32);
        note.close();
        const qsizetype newline = text.indexOf('\n');
        const qint64 pid = text.left(newline).toLongLong();
        if (newline < 0 || isRunningQuendo(pid))
            continue;
        const QString partial = PathText::decode(text.mid(newline + 1));
        // Only ever a partial copy by its name, never whatever a damaged note names.
        if (QDir::isAbsolutePath(partial) && partial.section(QLatin1Char('/'), -1).startsWith(partialPrefix())) {
            struct stat status;
            if (::lstat(PathText::encode(partial).constData(), &status) == 0) {
                TreeCopy::removePartial(PathText::encode(partial));
                ++cleared;
            }
        }
        ::unlink(PathText::encode(notes.filePath(entry)).constData());
    }
    return cleared;
}

int Copier::copy(const QString &from, const QString &to, const Options &options)
{
    const QString target = QDir::cleanPath(to);
    if (!Mover::isFree(target))
        return EEXIST;
    QString partial;
    if (const int error = copyAside(from, target, options, &partial))
        return error;
    return place(partial, target);
}
