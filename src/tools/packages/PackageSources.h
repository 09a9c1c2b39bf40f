#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where the scan looks: for each tool the folders that hold its installed packages, and the
// three download caches the Caches list measures. Homebrew has no folder of apps here: a
// cask stays in its Caskroom folder. Lists keep their order, and the scan reads
// them in it; their folders need not exist. A plain value.
struct PackageSources {
    QStringList homebrew;                 // the Homebrew prefixes in use
    QStringList npm;                      // folders of globally installed npm packages
    QStringList pip;                      // Python site-packages folders
    QStringList pipx;                     // folders of pipx environments
    std::optional<QString> cargo;         // Cargo's home folder
    QStringList gems;                     // RubyGems specifications folders
    std::optional<QString> goBin;         // the folder of installed Go programs
    std::optional<QString> homebrewCache;
    std::optional<QString> npmCache;
    std::optional<QString> pipCache;
    QString systemRoot = QStringLiteral("/"); // where the system's own folders (/usr) are

    // What the standard places depend on besides the home folder.
    struct Environment {
        QString root = QStringLiteral("/"); // the system's folders are looked for under it
        QString cacheHome;                  // $XDG_CACHE_HOME; empty: home/.cache
        QString cargoHome;                  // $CARGO_HOME
        QString goBin;                      // $GOBIN
        QString goPath;                     // $GOPATH (its first folder counts)
        // The running program's environment.
        static Environment current();
        friend bool operator==(const Environment &, const Environment &) = default;
    };

    // This system's standard places for a home folder: Homebrew's prefixes
    // /home/linuxbrew/.linuxbrew and home/.linuxbrew (those with a Cellar, else those with a
    // Caskroom); npm's global folders (/usr/local, each prefix, ~/.npm-global, nvm's versions);
    // the user's and /usr/local's Python folders and each prefix's (never the system's own,
    // which apt keeps); pipx's two folders; Cargo's, RubyGems' and Go's folders; the caches.
    // Looks at the file system (existence tests and listings). Blocking; never fails.
    static PackageSources standard(const QString &home, const Environment &environment = Environment::current());

    friend bool operator==(const PackageSources &, const PackageSources &) = default;
};
