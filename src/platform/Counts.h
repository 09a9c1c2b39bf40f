#pragma once

#include <QString>

// Texts where a number meets a noun, read right in English: "1 file", "2 files", "Moved 1
// item to the Trash". Each caller gives both forms, already translated, with "%1" where the
// number goes (a form may leave it out); the number is written in the locale's digits.
namespace Counts {

QString text(qint64 count, const QString &one, const QString &many);

// The plain counts the views show most.
QString items(qint64 count);
QString files(qint64 count);
QString folders(qint64 count);

}
