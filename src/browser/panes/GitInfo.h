#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The git repository that holds a folder, what it has checked out (read from the
// repository's own files: nothing is started, written or locked), and the count of its
// uncommitted changes (by running git, refused where the repository's own settings could
// make git run other programs). Plain functions that may block: run them on workers.
namespace GitInfo {

struct Head {
    enum class Kind : quint8 { branch, tag, commit };
    QString name;
    Kind kind = Kind::branch;
    bool operator==(const Head &) const = default;
};

struct Project {
    QString root;      // the working folder holding ".git"
    QString gitDir;    // the ".git" folder, or the folder a ".git" file names
    QString commonDir; // shared references and config
    Head head;
    bool operator==(const Project &) const = default;
};

std::optional<Project> project(const QString &folder);
std::optional<Head> readHead(const QString &gitDir, const QString &commonDir);
std::optional<QString> readGitFile(const QString &gitFile);
std::optional<QString> findTag(const QString &commit, const QString &commonDir);

enum class ChangeKind : quint8 { changed, added, deleted };

struct ChangedFile {
    QString path; // relative to the root; an untracked folder ends in "/"
    ChangeKind kind = ChangeKind::changed;
    bool operator==(const ChangedFile &) const = default;
};

struct Changes {
    int changed = 0;
    int added = 0;
    int deleted = 0;
    QList<ChangedFile> files; // the first 50
    int total() const { return changed + added + deleted; }
    bool operator==(const Changes &) const = default;
};

struct ChangesResult {
    enum class Kind : quint8 { counted, noGit, unsafe, tooSlow, failed };
    Kind kind = Kind::failed;
    Changes changes; // counted
    bool operator==(const ChangesResult &) const = default;
};

struct RunResult {
    int status = -1; // -1: could not start
    QByteArray output;
};

// Runs a program (absolute path, argument list, working folder) with a time limit in
// seconds; none when the limit ran out (the process group is then ended, SIGTERM, then
// SIGKILL a second later). Any thread but the main one; blocks the caller meanwhile.
using Runner = std::function<std::optional<RunResult>(const QString &program, const QStringList &arguments,
                                                      const QString &workingFolder, double seconds)>;

struct Tools {
    QString git; // empty: none found
    Runner run;
};

// The environment every program started here gets: this program's own without any
// GIT_* variable, with GIT_TERMINAL_PROMPT and GIT_OPTIONAL_LOCKS set to "0".
QStringList environment();
std::optional<RunResult> run(const QString &program, const QStringList &arguments, const QString &workingFolder,
                             double seconds);
// git in the usual places of this system, found once per run.
const Tools &standardTools();
// The first executable of the candidates, or empty.
QString findGit(const QStringList &candidates);

constexpr double kCountSeconds = 5.0;
constexpr int kListedFiles = 50;

bool isUnsafe(const Project &project);
Changes parseStatus(const QByteArray &output);
// The head read afresh and the count.
std::pair<std::optional<Head>, ChangesResult> countChanges(const Project &project, const Tools &tools);
// The arguments of the count.
QStringList statusArguments();

}
