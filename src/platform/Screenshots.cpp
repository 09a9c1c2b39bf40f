/*
 * Tells screen captures from other pictures by growing cost: the name tests look only at text, the
 * folder test may ask UserDirs, and isScreenshotPicture opens the file for its metadata. The name
 * tests end in nameStartsWithWord with the words of names(). Both isScreenshotPath overloads first
 * want an image by name. The shared lists are built on first use and never changed afterwards, so
 * threads read them without a lock.
 */
#include "platform/Screenshots.h"

#include "platform/FileCategory.h"
#include "platform/PathText.h"
#include "platform/PictureFacts.h"
#include "platform/UserDirs.h"

#include <QDir>

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// The whole comment must be the word: " screenshot " matches, "Screenshot of a page" does not.
bool isScreenshotWord(const QString &text)
{
    return text.trimmed().compare(QLatin1String("Screenshot"), Qt::CaseInsensitive) == 0;
}

}

const QStringList &Screenshots::names()
{
    // Allocated once and never freed, so the reference stays good even for code still running
    // while the program's statics are destroyed.
    static const QStringList &list = *new QStringList({
        QStringLiteral("screenshot"),
        QStringLiteral("screen shot"),
        QStringLiteral("cleanshot"),
        QStringLiteral("bildschirmfoto"),
        QStringLiteral("capture d\u2019\u00e9cran"),
        QStringLiteral("capture d'\u00e9cran"),
        QStringLiteral("captura de pantalla"),
        QStringLiteral("\u30b9\u30af\u30ea\u30fc\u30f3\u30b7\u30e7\u30c3\u30c8"),
        QStringLiteral("\u622a\u5c4f"),
    });
    return list;
}

const QStringList &Screenshots::extensions()
{
    static const QStringList &list = *new QStringList({QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                     QStringLiteral("heic")});
    return list;
}

bool Screenshots::hasScreenshotExtension(const QString &fileName)
{
    // The last dot counts: "a.png.txt" gives "txt" and fails, as does a name without a dot.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && extensions().contains(fileName.mid(dot + 1).toLower());
}

bool Screenshots::nameStartsWithWord(const QString &name, const QStringList &prefixes)
{
    // Composed on both sides, so that an "e" followed by a combining accent equals the single
    // letter in the list.
    const QString folded = name.normalized(QString::NormalizationForm_C).toLower();
    for (const QString &prefix : prefixes) {
        const QString foldedPrefix = prefix.normalized(QString::NormalizationForm_C).toLower();
        if (!folded.startsWith(foldedPrefix))
            continue;
        // The first prefix that matches decides and later ones are not tried, so a longer prefix
        // must stand before one it begins with. With "screenshot", "Screenshot 1.png" has a space
        // at index 10 and passes; "screenshots.png" has a letter there and fails.
        return folded.size() > foldedPrefix.size() && !folded.at(foldedPrefix.size()).isLetter();
    }
    return false;
}

bool Screenshots::hasScreenshotName(const QString &fileName)
{
    // Most pictures start with none of the words' first letters: no folding needed.
    static const QString &firstLetters = *new QString([] {
        QString letters;
        for (const QString &name : names()) {
            const QString folded = name.normalized(QString::NormalizationForm_C).toLower();
            // Both cases are kept, so the raw first character can be looked up without folding it.
            letters += folded.at(0);
            letters += folded.at(0).toUpper();
        }
        return letters;
    }());
    // Characters outside ASCII always go on to the full test. A word starting with an accented
    // letter would be missed here in decomposed names, which begin with the plain letter.
    if (fileName.isEmpty() || (fileName.at(0).unicode() < 0x80 && !firstLetters.contains(fileName.at(0))))
        return false;
    return nameStartsWithWord(fileName, names());
}

bool Screenshots::hasScreenCaptureAttribute(const QString &)
{
    return false;
}

namespace {

// Whether the file's first bytes are those of a PNG, a JPEG or an ISO media file (HEIC):
// the only pictures a capture can be. Anything else holds no comment to read, and the
// metadata library (megabytes to map) stays closed.
bool startsLikeAPicture(const QByteArray &file)
{
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOATIME | O_NOFOLLOW);
    // The kernel refuses O_NOATIME on files the user does not own, hence a second try without it.
    const int descriptor = fd >= 0 ? fd : ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    unsigned char start[12] = {};
    const ssize_t got = ::pread(descriptor, start, sizeof start, 0);
    ::close(descriptor);
    if (got >= 3 && start[0] == 0xff && start[1] == 0xd8 && start[2] == 0xff)
        return true;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got >= 8 && std::memcmp(start, png, sizeof png) == 0)
        return true;
    // An ISO media file starts with a four-byte box size, then its type. The brand after it is not
    // compared, so a video passes too; the metadata decides later.
    return got >= 12 && std::memcmp(start + 4, "ftyp", 4) == 0;
}

}

bool Screenshots::isScreenshotPicture(const QString &path)
{
    const QByteArray file = PathText::encode(path);
    struct stat status;
    // lstat, so a link is refused rather than followed, and a FIFO or device is turned away before
    // anything opens it.
    if (::lstat(file.constData(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > Screenshots::kMaxPictureBytes)
        return false;
    if (!startsLikeAPicture(file))
        return false;
    const std::optional<PictureFacts::Facts> facts = PictureFacts::read(path, Screenshots::kMaxPictureBytes, 0);
    return facts && (isScreenshotWord(facts->exifComment) || isScreenshotWord(facts->xmpComment));
}

QString Screenshots::screenshotsFolder()
{
    const QString pictures = UserDirs::folder(QStringLiteral("PICTURES"));
    // The cleaned path has no trailing slash, which lets isInScreenshotsFolder append exactly one.
    return pictures.isEmpty() ? QString() : QDir::cleanPath(pictures + QStringLiteral("/Screenshots"));
}

bool Screenshots::isScreenshotPath(const QString &path, const QString &folderBelow)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (FileCategories::classify(name, QString(), false) != FileCategory::images)
        return false;
    // A plain prefix test: without its final slash, "/p/Screenshots" would also take in
    // "/p/Screenshots2/a.png".
    return hasScreenshotName(name) || (!folderBelow.isEmpty() && path.startsWith(folderBelow));
}

bool Screenshots::isInScreenshotsFolder(const QString &path)
{
    // The user's folders are read only for paths that may lie in that folder.
    if (!path.contains(QLatin1String("/Screenshots/")))
        return false;
    // screenshotsFolder() ends in "/Screenshots" whenever it is set, so the check above turns away
    // no path below it.
    const QString folder = screenshotsFolder();
    return !folder.isEmpty() && path.startsWith(folder + u'/');
}

bool Screenshots::isScreenshotPath(const QString &path)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    // The name is tried first, which spares the folder lookup when it already settles the matter.
    return FileCategories::classify(name, QString(), false) == FileCategory::images
        && (hasScreenshotName(name) || isInScreenshotsFolder(path));
}
