#pragma once

#include "tools/clean/BrushUp.h"

#include <QDateTime>
#include <QString>

// The words Smart Clean puts under items, on its cards and at the top of its review pages:
// counts, first lines, place texts, ages, sizes, card lines and the review's button and
// bar texts. Pure functions of their arguments and the current locale; any thread.
namespace BrushUp {

// A Smart Clean text, translated.
QString cleanText(const char *text, const char *comment = nullptr);

// A size as the file browser writes it ("4.2 MB").
QString sizeText(qint64 bytes);
// A disk size in large type: the size text below 10,000,000,000 bytes, else whole
// gigabytes ("304 GB", halves away from zero).
QString bigSizeText(qint64 bytes);

// "3 caches", "1 copy" … by kind.
QString countText(qint64 count, Kind kind);
// The first line of a review page: the count (of groups too, for duplicates, installers
// and leftovers), " · " and the total size of the items.
QString reviewFirstLine(Kind kind, const QList<Item> &items);
// "2 more copies take no extra space, so they aren't listed."
QString notListedLine(qint64 count);

// Where an item lies, given its folder: the names from the home down joined by " › ",
// "Home" for the home itself, else the folder's path.
QString placeText(const FileURL &folder, const QString &home);

// Whole days from `date` to `now`, truncated toward zero.
qint64 daysBetween(const QDateTime &date, const QDateTime &now);
QString agoText(const QDateTime &date, const QDateTime &now);    // "3 days ago", "4 months ago", "2 years ago"
QString spanText(const QDateTime &date, const QDateTime &now);   // "3 days", "4 months", "2 years"
QString addedText(const QDateTime &date, const QDateTime &now);  // "Added today", "Added yesterday", "Added 3 days ago"
QString openedText(const QDateTime &date, const QDateTime &now); // "Opened 8 months ago"

// The second line of a suggestion's card.
QString cardLine(const Suggestion &suggestion);
// The tool a developer cache belongs to ("npm"), "node_modules" for such a folder, else none.
std::optional<QString> toolName(const FileURL &url);

// The review header's tick button: N items suggested of T.
QString tickButtonTitle(Kind kind, qint64 suggested, qint64 total);
QString tickButtonHelp(qint64 suggested);

// The review bar's texts for n ticked items of total T, h of them held apart, B bytes.
QString tickedLine(qint64 ticked, qint64 bytes);
QString heldApartLine(qint64 heldApart);
QString leftLine(qint64 left);
QString moveButtonTitle(qint64 ticked);

}
