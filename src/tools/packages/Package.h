#pragma once

#include "tools/packages/PackageTool.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A command a package puts in the terminal; `inPath` when typing the name runs this
// package's command rather than another installation's or none.
struct PackageCommand {
    QString name;
    bool inPath = false;
    friend bool operator==(const PackageCommand &, const PackageCommand &) = default;
};

// When a package's commands last ran, told from the times of the files behind them.
struct PackageLastRun {
    enum class Kind : quint8 {
        ran,               // a program ran; `date` is the latest run
        notSinceInstalled, // no command file was read after it was written (or only before the install)
        script,            // a command file was read, but it is no program: runs of scripts are not noted
        unknown,           // no regular file to look at
    };
    Kind kind = Kind::unknown;
    QDateTime date; // `ran` only

    static PackageLastRun ran(const QDateTime &when) { return {Kind::ran, when}; }
    static PackageLastRun notSinceInstalled() { return {Kind::notSinceInstalled, {}}; }
    static PackageLastRun script() { return {Kind::script, {}}; }
    static PackageLastRun unknown() { return {Kind::unknown, {}}; }

    // Reads the answer from the files behind a package's commands (links allowed) and its
    // install date: the latest access of a program read after it was last written. Blocking.
    static PackageLastRun read(const QStringList &files, const std::optional<QDateTime> &installed);

    friend bool operator==(const PackageLastRun &, const PackageLastRun &) = default;
};

// Why a package is installed, without the names: the reason filter's cases, in its order.
enum class PackageWhy : quint8 { app, askedFor, cameWith, leftBehind };

// One installed package, as its tool's files describe it. A plain value shared freely
// between threads. Two packages may share an identity (the same formula under two
// Homebrew prefixes); both stay in a report.
struct Package {
    using LastRun = PackageLastRun;

    // The reason with the names of the packages that need it (`cameWith` only).
    struct Reason {
        PackageWhy why = PackageWhy::askedFor;
        QStringList names;
        friend bool operator==(const Reason &, const Reason &) = default;
    };

    PackageTool tool = PackageTool::homebrew;
    QString name;
    std::optional<QString> version;
    std::optional<qint64> size;         // bytes on disk; none until measured
    std::optional<QDateTime> installed;
    std::optional<bool> askedFor;       // none: the tool's files do not say
    std::optional<QString> summary;
    QStringList needs;                  // names of packages of the same tool it depends on
    QStringList neededBy;               // names of packages of the same tool that depend on it
    bool isApp = false;
    QString location;                   // its folder, or the program file itself
    std::optional<QString> measure;     // the folder whose size is the package's, when not `location`
    QList<PackageCommand> commands;
    LastRun lastRun;
    std::optional<QString> tap;         // the Homebrew tap it came from
    // The command's words before the name where how it was installed decides them (pip:
    // the Python its folder belongs to); empty: the tool's own. `removeWhere` says which
    // installation that is.
    QStringList removeWith;
    QString removeWhere;

    // The tool's raw value, "/" and the name: "homebrew/wget".
    QString id() const;
    Reason reason() const;
    PackageWhy why() const;
    // An app, asked for, or not recorded and needed by nothing: what the user chose.
    bool isChosen() const;
    // The name for the screen: hidden characters (U+202E and its kind) shown as their codes.
    QString shownName() const;
    // The terminal command that removes it; none for Go programs and for names that
    // cannot stand in a command (ShellWords::isSafeName). Names are quoted as shell words.
    std::optional<QString> removeCommand() const;

    friend bool operator==(const Package &, const Package &) = default;
};

namespace PackageWhys {

const QList<PackageWhy> &all();
// "Apps", "You installed", "Came with others", "Left behind".
QString title(PackageWhy why);

}
