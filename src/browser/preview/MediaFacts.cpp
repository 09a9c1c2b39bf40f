/*
 * Reads a sound or video's length, picture size and frame rate through the media library's
 * function table, and merges them as rows into an existing info list. Reading chooses the backend
 * before it asks for the table. When the table is missing the facts stay empty, and empty facts
 * add no rows.
 */
#include "browser/preview/MediaFacts.h"

#include "browser/preview/MediaBackend.h"
#include "browser/preview/PreviewMedia.h"
#include "browser/preview/PreviewPlayer.h"
#include "platform/FileInfo.h"
#include "platform/PathText.h"

#include <QCoreApplication>

#include <cmath>

namespace {

QString factsText(const char *text) { return QCoreApplication::translate("FileInfo", text); }

}

bool MediaFacts::isMedia(const QString &mimeType)
{
    MediaBackend::choose(); // the reader runs on a worker: the backend is chosen here, first
    return mimeType.startsWith(QLatin1String("audio/")) || mimeType.startsWith(QLatin1String("video/"))
        || mimeType == QLatin1String("application/ogg");
}

MediaFacts MediaFacts::read(const QString &path, int limitMs)
{
    MediaBackend::choose();
    MediaFacts facts;
    // Such a path gets empty facts and is never handed to the library.
    if (PathText::hasKeptBytes(path))
        return facts;
    const PreviewMedia::Functions *media = PreviewMedia::functions();
    return media ? media->readFacts(path, limitMs) : facts;
}

void MediaFacts::addRows(FileInfo &info) const
{
    FileInfo found;
    if (seconds)
        found.addRow(factsText("Duration"), PreviewPlayer::timeText(*seconds));
    if (resolution)
        found.addRow(factsText("Resolution"), QString::number(resolution->width()) + QStringLiteral(" × ")
                                                  + QString::number(resolution->height()));
    // Rounded to a whole number: 29.97 shows as 30 fps.
    if (frameRate)
        found.addRow(factsText("Frame rate"), factsText("%1 fps").arg(qint64(std::round(*frameRate))));
    // One past the last Kind or Size row, or the top when there is neither: with Kind at 0 and
    // Size at 1, the new rows start at 2. Labels are matched in their translated form.
    qsizetype at = 0;
    for (qsizetype i = 0; i < info.rows.size(); ++i) {
        const QString &label = info.rows.at(i).label;
        if (label == factsText("Kind") || label == factsText("Size"))
            at = i + 1;
    }
    for (const FileInfo::Row &row : found.rows)
        info.rows.insert(at++, row);
}
