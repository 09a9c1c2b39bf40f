#pragma once

#include "browser/openin/OpenInCatalogue.h"
#include "browser/panes/PathResolver.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// Short commands typed into a pane's path field ("terminal", "code", "code src") and the
// rows shown under the field. Matching reads the file system for a command's argument,
// so it runs off the main thread with the rest of the field's work.
namespace PathCommand {

// What a command does: opens its one item in an app.
struct Run {
    QString path;
    bool isFolder = true;
    OpenInCatalogue::Installed app;
    bool operator==(const Run &) const = default;
};

struct Match {
    QString word;
    std::optional<QString> argument;
    bool isExact = false;
    QString title;
    std::optional<Run> run; // none: the command cannot run (app or argument missing)
    bool operator==(const Match &) const = default;
};

struct Matches {
    std::optional<Match> exact;
    QList<Match> partial; // at most 3; empty when there is an exact match
};

Matches matches(const QString &typed, const QString &currentFolder,
                const QList<OpenInCatalogue::Installed> &installed,
                const std::optional<OpenInCatalogue::Installed> &terminal);
std::optional<Match> exactMatch(const QString &word, const std::optional<QString> &argument,
                                const QString &currentFolder, const QList<OpenInCatalogue::Installed> &installed,
                                const std::optional<OpenInCatalogue::Installed> &terminal);

}

// What Return in the path field does.
struct ReturnAction {
    enum class Kind : quint8 { open, run, explain, search, refuse, close };
    Kind kind = Kind::close;
    QString path;                       // open
    std::optional<PathCommand::Run> run; // run
    PathResolver::Failure failure;       // explain
    QString words;                       // search
    bool operator==(const ReturnAction &) const = default;
};

// One row under the path field.
struct PathBarRow {
    enum class Kind : quint8 { command, path, named, searchInside };
    Kind kind = Kind::path;
    PathCommand::Match match;          // command
    PathResolver::Suggestion suggestion; // path, named
    QString words;                     // searchInside
    bool operator==(const PathBarRow &) const = default;

    QString id() const;
    ReturnAction returnAction() const;
    // Whether this row does `action` (opens the same cleaned path, runs the same item in the
    // same app, searches the same words); two refusals never match.
    bool performs(const ReturnAction &action) const;

    static QList<PathBarRow> list(const PathCommand::Matches &matches, const QList<PathResolver::Suggestion> &paths);
};
