#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What a launch asks of the program: folders or files to show (absolute paths) and
// quendo: URLs. A second launch hands the same list to the running program, so relative
// paths are made absolute against the launching program's working folder first.
namespace LaunchArguments {

struct Parsed {
    QStringList paths; // existing files and folders, absolute and cleaned
    QList<QUrl> urls;  // URLs of the quendo scheme, to go through URL intake
    bool operator==(const Parsed &) const = default;
};

// Options ("-…") are skipped; "file:" URLs become paths; paths that do not exist are left out.
Parsed parse(const QStringList &arguments, const QString &workingFolder);
// The list handed to the running program (each item absolute, so it needs no working folder).
QStringList forHandOff(const Parsed &parsed);

// How a later launch ends once the running program took its hand-off: 0 when every item
// went over; else 1 and a line for the launching terminal naming what was left out (a
// hand-off carries at most one message's worth, and a silent loss would look like success).
struct HandOffEnd {
    int exitCode = 0;
    QString message; // empty: nothing to say
};
HandOffEnd afterHandOff(qsizetype handed, const QStringList &leftOut);

}
