#include "browser/fileops/FileNames.h"

#include "platform/Mover.h"

#include <QCoreApplication>

namespace {

QString join(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

bool isTaken(const QString &folder, const QString &name, const QSet<QString> &alsoTaken)
{
    return alsoTaken.contains(name) || !Mover::isFree(join(folder, name));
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
    //: A copied file's new name when pasted beside the original, as Finder's (“report copy.pdf”); the value is the name without its extension
    QString candidate = withExtension(QCoreApplication::translate("FileNames", "%1 copy").arg(stem), extension);
    for (int number = 2; isTaken(folder, candidate, alsoTaken); ++number) {
        //: A copied file's new name when “name copy” is taken, as Finder's (“report copy 2.pdf”); the values are the name without its extension and a number from 2
        candidate = withExtension(QCoreApplication::translate("FileNames", "%1 copy %2").arg(stem).arg(number),
                                  extension);
    }
    return candidate;
}

QString FileNames::freeName(const QString &folder, const QString &base, const QSet<QString> &alsoTaken)
{
    if (!isTaken(folder, base, alsoTaken))
        return base;
    const auto [stem, extension] = splitExtension(base);
    for (int number = 2;; ++number) {
        const QString candidate = withExtension(stem + QLatin1Char(' ') + QString::number(number), extension);
        if (!isTaken(folder, candidate, alsoTaken))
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
    if (name.toUtf8().size() >= 256)
        //: A new name was refused: too long.
        return QCoreApplication::translate("FileNames", "That name is too long.");
    return std::nullopt;
}
