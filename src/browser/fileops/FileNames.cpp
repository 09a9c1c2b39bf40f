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

std::optional<FileNames::NameFault> FileNames::nameFault(const QString &name, const NameRule &rule)
{
    if (name.isEmpty())
        return NameFault::empty;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return NameFault::dots;
    // ":" is an ordinary character in names here.
    if (name.contains(QLatin1Char('/')))
        return NameFault::slash;
    if (name.contains(QChar(0)))
        return NameFault::nul;
    if (!rule.mayHide && name.startsWith(QLatin1Char('.')))
        return NameFault::hidden;
    // The name's own bytes, as they go to the file system; each UTF-16 unit takes at most
    // three, so a short name needs no encoding.
    if (name.size() * 3 > rule.maxBytes && PathText::encode(name).size() > rule.maxBytes)
        return NameFault::tooLong;
    return std::nullopt;
}

QString FileNames::faultText(NameFault fault)
{
    switch (fault) {
    case NameFault::empty:
        //: A new name was refused: it is empty.
        return QCoreApplication::translate("FileNames", "Type a name.");
    case NameFault::dots:
        //: A new name was refused: "." and ".." name folders themselves.
        return QCoreApplication::translate("FileNames", "A name can't be “.” or “..”.");
    case NameFault::slash:
        //: A new name was refused: it holds a slash.
        return QCoreApplication::translate("FileNames", "A name can't contain “/”.");
    case NameFault::nul:
        //: A new name was refused: it holds a NUL character.
        return QCoreApplication::translate("FileNames", "A name can't contain a null character.");
    case NameFault::hidden:
        //: A new name was refused: a leading dot would hide the item.
        return QCoreApplication::translate("FileNames", "Names starting with “.” are hidden on a computer. Choose another name.");
    case NameFault::tooLong:
        //: A new name was refused: too long for the file system.
        return QCoreApplication::translate("FileNames", "That name is too long.");
    }
    return {};
}

std::optional<QString> FileNames::nameProblem(const QString &name, const NameRule &rule)
{
    if (const std::optional<NameFault> fault = nameFault(name, rule))
        return faultText(*fault);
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
