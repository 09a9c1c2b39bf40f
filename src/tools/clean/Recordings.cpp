/*
 * Picks screen recordings out of the files already gathered, by name, extension, size on disk and
 * age, and makes an item of each. findScreenRecordings only loops and sorts; screenRecordingItem
 * holds all the rules and works on one file at a time without reading the disk itself.
 */
#include "tools/clean/Recordings.h"

#include "platform/Screenshots.h"
#include "tools/clean/BrushUpTexts.h"

#include <QCoreApplication>

namespace {

// Recordings younger than this are kept out of the list.
constexpr qint64 kRecordingsRecordingAgeSeconds = 2'592'000; // 30 days

}

namespace BrushUp {

// The words are lower case and cover several languages, since a recorder names its files in the
// language of the desktop. French appears twice because its apostrophe may be the curly or the
// straight one.
const QStringList &screenRecordingWords()
{
    static const QStringList words{QStringLiteral("screen recording"),
                                   QStringLiteral("bildschirmaufnahme"),
                                   QStringLiteral("enregistrement d\u2019\u00E9cran"),
                                   QStringLiteral("enregistrement d'\u00E9cran"),
                                   QStringLiteral("grabaci\u00F3n de pantalla"),
                                   QStringLiteral("\u753B\u9762\u53CE\u9332"),
                                   QStringLiteral("\u5F55\u5C4F"),
                                   // GNOME's and KDE's recorders call theirs screencasts.
                                   QStringLiteral("screencast")};
    return words;
}

std::optional<Item> screenRecordingItem(const FileFacts &facts, const Places &places)
{
    const QString name = lastComponent(facts.url);
    if (!Screenshots::nameStartsWithWord(name, screenRecordingWords()))
        return std::nullopt;
    static const QSet<QString> extensions{QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("webm"),
                                          QStringLiteral("mkv")};
    // The name alone isn't enough: a picture or a text called "Screencast notes" fails on its
    // extension. A file with nothing allocated would free no space.
    if (!extensions.contains(lowerExtension(name)) || facts.allocated <= 0)
        return std::nullopt;
    // A file without a creation date is left out, as the reason shown below is its age. At 29 days
    // the age is 2,505,600 seconds, under 2,592,000, so it is left out too.
    if (!facts.created || facts.created->secsTo(places.now) < kRecordingsRecordingAgeSeconds)
        return std::nullopt;
    Item item;
    item.url = facts.url;
    item.name = name;
    item.place = placeText(folderOf(facts.url), places.home);
    item.bytes = facts.allocated;
    item.reason = QCoreApplication::translate(
                      "SmartClean", "%1 old",
                      "Smart Clean: why a screen recording is listed, under its name; the value "
                      "is how long ago it was made (\"45 days\", \"3 months\")")
                      .arg(spanText(*facts.created, places.now));
    return item;
}

QList<Item> findScreenRecordings(const Places &places, const QList<FileFacts> &facts)
{
    QList<Item> items;
    for (const FileFacts &fact : facts)
        if (std::optional<Item> item = screenRecordingItem(fact, places))
            items.append(*item);
    sortedBySize(items);
    return items;
}

// Takes the places like the other finders, so a caller can treat this kind as it treats them.
QList<Item> findMailAttachments(const Places &)
{
    return {};
}

}
