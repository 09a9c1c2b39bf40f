#include "browser/preview/TextPrefix.h"

#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>

namespace TextPrefix {

QString read(const QString &path, qint64 limit)
{
    QFile file;
    QByteArray bytes;
    if (RegularFile::open(file, path, QIODevice::Unbuffered)) {
        bytes = file.read(limit);
        if (file.error() != QFileDevice::NoError)
            bytes.clear();
    }
    QString text = QString::fromUtf8(bytes);
    if (bytes.size() >= limit)
        text += cutMarker();
    return text;
}

QString forLayout(const QString &text, int lineLimit, int lineCount)
{
    QString shown;
    shown.reserve(std::min<qsizetype>(text.size(), qsizetype(lineLimit + 2) * lineCount));
    qsizetype start = 0;
    int lines = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        if (lines == lineCount && start == text.size())
            break; // the text ended with the last line shown
        if (lines == lineCount) {
            // The text goes on past the lines shown; its own end marker, if any, is gone too.
            if (shown.endsWith(u'\n'))
                shown.chop(1);
            shown += cutMarker();
            return shown;
        }
        qsizetype length = end - start;
        if (length > lineLimit) {
            length = lineLimit;
            // Never half a character: a surrogate pair stays whole or goes whole.
            if (text.at(start + length - 1).isHighSurrogate())
                --length;
            shown += QStringView(text).mid(start, length);
            shown += lineCutMarker();
        } else {
            shown += QStringView(text).mid(start, length);
        }
        ++lines;
        if (last)
            break;
        shown += u'\n';
        start = end + 1;
    }
    return shown;
}

}
