#pragma once

#include <QList>

#include <optional>

#include <QString>
#include <QStringList>
#include <QUrl>

// What a launch asks of the program: folders or files to show (absolute paths) and
// quendo: URLs. A second launch hands the same list to the running program, so relative
// paths are made absolute against the launching program's working folder first.
namespace LaunchArguments {

struct Parsed {
    QStringList paths;   // existing files and folders, absolute and cleaned
    QList<QUrl> urls;    // URLs of the quendo scheme, to go through URL intake
    QStringList missing; // paths asked for where nothing is, absolute and cleaned
    bool operator==(const Parsed &) const = default;
};

// The arguments of a launch as their bytes give them (a byte of a name that is not UTF-8 is
// kept, see PathText), the program's name left out.
QStringList fromArgv(int argc, const char *const *argv);
// Options ("-…") are skipped; "file:" URLs become paths; paths where nothing is go to `missing`.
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

// What the window says of paths asked for where nothing is: a title and a sentence.
struct MissingNotice {
    QString title;
    QString message;
};
std::optional<MissingNotice> missingNotice(const QStringList &missing);
// Whether something is at `path` (by its bytes), and whether it is a folder.
bool exists(const QString &path);
bool isFolder(const QString &path);

}
