/*
 * Collects the labelled facts of one file or folder into rows, in the order in which they are to
 * be shown. The central read step determines the type, adds the general rows and hands a regular
 * file to at most one content reader: picture, PDF, application or text. The readers pass whatever
 * they found to a shared append step that drops blank values, so they need not check each fact
 * themselves. Origin and tags come from extended attributes, each with a size cap.
 */
#include "platform/FileInfo.h"

#include "platform/DecoderLock.h"
#include "platform/InstalledApplications.h"
#include "platform/LocaleWords.h"
#include "platform/MediaModule.h"
#include "platform/PathText.h"
#include "platform/PictureFacts.h"
#include "platform/RegularFile.h"
#include "platform/Xattr.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QStringDecoder>

#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Text and comment together identify a translation, so a label marked with a comment must be
// looked up with the same comment.
QString infoText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("FileInfo", text, comment);
}

// The facts of a file by its exact bytes: a path holding bytes that are not UTF-8 would name
// another file through QFileInfo, so such a file is looked at through a descriptor.
class InfoTarget {
public:
    explicit InfoTarget(const QString &path)
    {
        if (!PathText::hasKeptBytes(path)) {
            info = QFileInfo(path);
            return;
        }
        // O_PATH yields a handle to the item without opening its contents, so it needs no read
        // permission on the file and does not wait on a FIFO. If it fails, `info` stays empty and
        // the item counts as not existing.
        m_fd = ::open(PathText::encode(path).constData(), O_PATH | O_CLOEXEC);
        if (m_fd >= 0)
            info = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(m_fd));
    }
    ~InfoTarget()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    InfoTarget(const InfoTarget &) = delete;
    InfoTarget &operator=(const InfoTarget &) = delete;

    // For a path with kept bytes this goes through the descriptor, so it is valid only while the
    // target lives. Use it for size, type and times; its name and folder are those of the /proc
    // entry.
    QFileInfo info;

private:
    int m_fd = -1;
};

// The origin URL is one line of text; anything longer is not one.
constexpr int kMaxOriginBytes = 8192;
// The tags are a short list of words.
constexpr int kMaxTagBytes = 8192;
// A colour profile larger than this is not a profile a picture carries.
constexpr long kProfileLimit = 4L * 1024 * 1024;

// The item's tags: the desktop's shared attribute, names between commas.
QStringList tagsOf(const QString &path)
{
    const std::optional<QByteArray> value = Xattr::read(path, QStringLiteral("xdg.tags"));
    if (!value || value->size() > kMaxTagBytes)
        return {};
    QStringList tags;
    // Blank names and repeats are dropped and the first position is kept: "red, blue,,red" gives
    // red and blue. The comparison is case-sensitive.
    for (const QString &tag : QString::fromUtf8(*value).split(u','))
        if (const QString name = tag.trimmed(); !name.isEmpty() && !tags.contains(name))
            tags << name;
    return tags;
}

}

void FileInfo::addRow(const QString &label, const QString &value, const QUrl &link)
{
    // Values made only of spaces and tabs count as missing too. Callers rely on this and pass an
    // empty string for a fact they could not get.
    static const QRegularExpression &blank = *new QRegularExpression(QStringLiteral("^[ \\t]*$"));
    if (value.isEmpty() || blank.match(value).hasMatch())
        return;
    rows.append({label, value, link});
}

FileInfo FileInfo::read(const QString &path, std::optional<int> itemCount, std::optional<qint64> folderSize,
                        const Texts &texts, const QString &home, const AppVersion &appVersion)
{
    FileInfo info;
    const InfoTarget target(path);
    const QFileInfo &file = target.info;
    const bool exists = file.exists();
    const bool folder = exists && file.isDir();
    static const QMimeDatabase &mimes = *new QMimeDatabase;
    const QMimeType type = exists ? mimes.mimeTypeForFile(path) : QMimeType();
    if (exists) {
        // Written as the listing writes it, so the drawer and the header agree.
        info.addRow(infoText("Kind"), folder ? infoText("Folder") : LocaleWords::kindName(type));
    }
    if (folder) {
        // A count of zero still gives a row, "0 items"; only an absent count leaves it out.
        if (itemCount)
            info.addRow(infoText("Items"), *itemCount == 1 ? infoText("1 item")
                                                           : infoText("%1 items").arg(QLocale().toString(*itemCount)));
        if (folderSize)
            info.addRow(infoText("Size"), texts.bytes(*folderSize));
    } else if (exists) {
        info.addRow(infoText("Size"), texts.bytes(file.size()));
        // Contents are read of regular files only: a FIFO or device named like a document
        // would hold the reader for good.
        const bool regular = RegularFile::is(path);
        // The first match decides, even if its reader then adds nothing. Applications are tested
        // before text because a desktop entry is also plain text and would otherwise get word and
        // line counts.
        if (regular && type.name().startsWith(QLatin1String("image/")))
            info.addPictureRows(path, texts);
        else if (regular && type.inherits(QStringLiteral("application/pdf")))
            info.addPdfRows(path);
        else if (regular && InstalledApplications::isApplicationFile(path))
            info.addAppRows(path, appVersion);
        else if (regular && type.inherits(QStringLiteral("text/plain")) && file.size() <= kTextLimit)
            info.addTextRows(path);
    }
    if (const std::optional<QString> origin = recordedOrigin(path)) {
        const QUrl url(*origin);
        // Another scheme still shows its text, but the row gets an empty link and cannot be
        // followed.
        const bool web = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
        info.addRow(infoText("Where from"), whereFromText(*origin), web ? url : QUrl());
    }
    if (exists) {
        // Not every file system records a birth time; its absence is passed on as none for the
        // caller's wording to handle.
        info.addRow(infoText("Created"), texts.date(file.birthTime().isValid() ? std::optional(file.birthTime()) : std::nullopt));
        info.addRow(infoText("Modified"), texts.date(file.lastModified()));
    }
    // Taken from `path` rather than from the target, whose folder may be the one under /proc.
    QString where = PathText::shown(QFileInfo(path).absolutePath());
    // The added slash keeps "/home/ab" from matching "/home/abc/x". With home "/home/ab",
    // "/home/ab/Docs" becomes "~/Docs". A home of "/" is left out, since it would match every
    // path.
    if (!home.isEmpty() && home != QLatin1String("/") && (where == home || where.startsWith(home + QLatin1Char('/'))))
        where = QLatin1Char('~') + where.mid(home.size());
    info.addRow(infoText("Where"), where);
    info.tags = tagsOf(path);
    return info;
}

void FileInfo::addPictureRows(const QString &path, const Texts &texts)
{
    if (QFileInfo(path).size() > kDocumentLimit)
        return;
    const std::optional<PictureFacts::Facts> facts = PictureFacts::read(path, kDocumentLimit, kProfileLimit);
    if (!facts)
        return;
    if (facts->width > 0 && facts->height > 0)
        addRow(infoText("Dimensions"), QString::number(facts->width) + QStringLiteral(" × ") + QString::number(facts->height));
    const QString make = facts->make.trimmed();
    const QString &model = facts->model;
    QString camera;
    // The maker is put in front unless the model already starts with it: "Acme" with "X1" or with
    // "Acme X1" both give "Acme X1". A maker without a model gives no camera.
    if (!model.isEmpty())
        camera = make.isEmpty() || model.startsWith(make) ? model : make + QLatin1Char(' ') + model;
    bool whole = false;
    // Text that is not a whole number, including empty text, leaves `whole` false, and the focal
    // length is then omitted.
    const int focal = facts->focalLengthIn35mm.toInt(&whole);
    QStringList parts;
    if (!camera.trimmed().isEmpty())
        parts << camera;
    if (whole && focal > 0)
        parts << QString::number(focal) + QStringLiteral(" mm");
    addRow(infoText("Camera"), parts.join(QStringLiteral(" · ")));
    // The colour profile's own name, from the profile the picture carries.
    if (!facts->colourProfile.isEmpty()) {
        const QColorSpace space = QColorSpace::fromIccProfile(facts->colourProfile);
        addRow(infoText("Colour", "The colour profile of a picture"), space.isValid() ? space.description() : QString());
    }
    // Exif separates the date with colons as well. Missing text or a date of zeros does not parse,
    // and the row is left out.
    const QDateTime taken = QDateTime::fromString(facts->dateTimeOriginal, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (taken.isValid())
        addRow(infoText("Taken"), texts.date(taken));
}

void FileInfo::addPdfRows(const QString &path)
{
    if (QFileInfo(path).size() > kDocumentLimit || PathText::hasKeptBytes(path))
        return;
    QFile file;
    if (!RegularFile::open(file, path))
        return;
    const MediaModule::Platform *media = MediaModule::platform();
    if (!media)
        return;
    // Locals are destroyed in reverse order: the document goes first, while the lock is still held
    // and the file still exists. Keep the declarations in this order.
    const QWriteLocker lock(&decoderLock());
    const std::unique_ptr<MediaModule::PdfDocument> document = media->openPdf(&file, false);
    if (!document)
        return;
    addRow(infoText("Pages"), QString::number(document->pageCount()));
    addRow(infoText("Title"), document->title());
    addRow(infoText("Author"), document->author());
    addRow(infoText("Made with"), document->creator());
}

void FileInfo::addTextRows(const QString &path)
{
    QFile file;
    // The size is checked again on the opened file, as it may have changed since read() looked at
    // it.
    if (!RegularFile::open(file, path) || file.size() > kTextLimit)
        return;
    // The extra byte reveals a file that grew after the check: 5,242,881 bytes read means it is
    // over the limit, and no partial counts are shown.
    const QByteArray bytes = file.read(kTextLimit + 1);
    if (bytes.size() > kTextLimit)
        return;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion to QString does the decoding, so hasError() has an answer only after this
    // line. Bytes that are not valid UTF-8 give no rows.
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return;
    static const QRegularExpression &space = *new QRegularExpression(QStringLiteral("\\s+"));
    const qsizetype words = text.split(space, Qt::SkipEmptyParts).size();
    qsizetype lines = 0;
    // A last line without a newline still counts: "a\nb" and "a\nb\n" both have 2 lines. Empty
    // text has 0.
    if (!text.isEmpty())
        lines = text.count(QLatin1Char('\n')) + (text.endsWith(QLatin1Char('\n')) ? 0 : 1);
    const QLocale locale;
    addRow(infoText("Words"), locale.toString(qlonglong(words)));
    addRow(infoText("Lines"), locale.toString(qlonglong(lines)));
}

void FileInfo::addAppRows(const QString &path, const AppVersion &appVersion)
{
    // Calling an unset std::function would throw. A version that cannot be found becomes an empty
    // value, which addRow() drops.
    if (appVersion)
        addRow(infoText("Version", "The version of an application"), appVersion(path).value_or(QString()));
}

QString FileInfo::whereFromText(const QString &recorded)
{
    const QUrl url(recorded, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty()) {
        QString host = url.host();
        if (host.startsWith(QLatin1String("www.")))
            host = host.mid(4);
        return host;
    }
    return recorded;
}

std::optional<QString> FileInfo::recordedOrigin(const QString &path)
{
    const std::optional<QByteArray> value = Xattr::read(path, QStringLiteral("xdg.origin.url"));
    if (!value || value->isEmpty() || value->size() > kMaxOriginBytes)
        return std::nullopt;
    // An attribute holding only white space comes back as an empty string, not as none; read()
    // then adds no row for it.
    return QString::fromUtf8(*value).trimmed();
}
