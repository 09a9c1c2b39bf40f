#include "browser/fileops/FileNames.h"
#include "browser/fileops/OperationNames.h"

#include "platform/NameFit.h"
#include "platform/PathText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

using OperationNames::join;

// Taken when anything, a dangling link too, has the name. A name the file system cannot
// even look up (too long, folder unreadable) counts as free: making it then fails with
// that reason, where counting it as taken would search forever.
bool isTaken(const QString &folder, const QString &name, const QSet<QString> &alsoTaken)
{
    if (alsoTaken.contains(name))
        return true;
    struct stat status;
    return ::lstat(PathText::encode(join(folder, name)).constData(), &status) == 0;
}

QString withExtension(const QString &stem, const QString &extension)
{
    return extension.isEmpty() ? stem : stem + QLatin1Char('.') + extension;
}

}

std::pair<QString, QString> FileNames::splitExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == fileName.size() - 1)
        return {fileName, QString()};
    return {fileName.left(dot), fileName.mid(dot + 1)};
}

QString FileNames::copyName(const QString &folder, const QString &fileName, const QSet<QString> &alsoTaken)
{
    const auto [stem, extension] = splitExtension(fileName);
    const int maxBytes = NameFit::maxBytes(folder);
    //: A copied file's new name when pasted beside the original, such as “report copy.pdf”; the value is the name without its extension
    const QString first = QCoreApplication::translate("FileNames", "%1 copy");
    //: A copied file's new name when “name copy” is taken, such as “report copy 2.pdf”; the values are the name without its extension and a number from 2
    const QString later = QCoreApplication::translate("FileNames", "%1 copy %2");
    QString candidate = NameFit::fitted(stem, [&](const QString &s) { return withExtension(first.arg(s), extension); }, maxBytes);
    for (int number = 2; isTaken(folder, candidate, alsoTaken); ++number) {
        candidate = NameFit::fitted(
            stem, [&](const QString &s) { return withExtension(later.arg(s).arg(number), extension); }, maxBytes);
    }
    return candidate;
}

QString FileNames::linkName(const QString &folder, const QString &fileName, bool isFolder, const QSet<QString> &alsoTaken)
{
    auto [stem, extension] = splitExtension(fileName);
    if (isFolder) {
        stem = fileName;
        extension.clear();
    }
    const int maxBytes = NameFit::maxBytes(folder);
    //: A new symbolic link's name, such as “report link.pdf”; the value is the linked item's name without its extension
    const QString first = QCoreApplication::translate("FileNames", "%1 link");
    //: A new symbolic link's name when “name link” is taken, such as “report link 2.pdf”; the values are the name without its extension and a number from 2
    const QString later = QCoreApplication::translate("FileNames", "%1 link %2");
    QString candidate = NameFit::fitted(stem, [&](const QString &s) { return withExtension(first.arg(s), extension); }, maxBytes);
    for (int number = 2; isTaken(folder, candidate, alsoTaken); ++number) {
        candidate = NameFit::fitted(
            stem, [&](const QString &s) { return withExtension(later.arg(s).arg(number), extension); }, maxBytes);
    }
    return candidate;
}

QString FileNames::freeName(const QString &folder, const QString &base, const QSet<QString> &alsoTaken)
{
    return freeName(folder, base, [&](const QString &name) { return isTaken(folder, name, alsoTaken); });
}

QString FileNames::freeName(const QString &folder, const QString &base, const std::function<bool(const QString &)> &taken)
{
    if (!taken(base))
        return base;
    const auto [stem, extension] = splitExtension(base);
    const int maxBytes = NameFit::maxBytes(folder);
    for (int number = 2;; ++number) {
        const QString candidate = NameFit::fitted(
            stem, [&](const QString &s) { return withExtension(s + QLatin1Char(' ') + QString::number(number), extension); },
            maxBytes);
        if (!taken(candidate))
            return candidate;
    }
}

std::optional<QString> FileNames::nameProblem(const QString &name)
{
    if (name.isEmpty())
        //: A new name was refused: it is empty.
        return QCoreApplication::translate("FileNames", "Type a name.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        //: A new name was refused: "." and ".." name folders themselves.
        return QCoreApplication::translate("FileNames", "“%1” can't be used as a name.").arg(name);
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        //: A new name was refused: it holds a slash.
        return QCoreApplication::translate("FileNames", "A name can't contain “/”.");
    if (PathText::encode(name).size() >= 256)
        //: A new name was refused: too long.
        return QCoreApplication::translate("FileNames", "That name is too long.");
    return std::nullopt;
}

int FileNames::makeFolders(const QString &path)
{
    QByteArray current;
    for (const QByteArray &part : PathText::encode(QDir::cleanPath(path)).split('/')) {
        if (part.isEmpty())
            continue;
        current += '/' + part;
        if (::mkdir(current.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat status;
    if (::stat(current.isEmpty() ? "/" : current.constData(), &status) != 0)
        return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}
