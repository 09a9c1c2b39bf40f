#pragma once

#include "tools/apps/AppEntry.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>

#include <functional>
#include <optional>

// One thing an application left outside itself in the home (or the system's folders).
struct Leftover {
    // In the order the uninstall sheet groups them.
    enum class Place : quint8 { applicationSupport, containers, caches, logs, webData, settings, startsAtLogin, shared, helpers };
    enum class State : quint8 {
        yours,         // may hold the user's own work: offered unticked, `note` says what
        kept,          // another installed app still uses it: never moved, `note` says why
        ticked,        // an ordinary leftover, offered ticked
        needsPassword, // in the system's folders: never moved
    };
    QString path;
    Place place = Place::applicationSupport;
    State state = State::ticked;
    QString note;
    bool operator==(const Leftover &) const = default;
};

// What uninstalling an application would take with it. Any thread.
struct UninstallPlan {
    AppFacts app;
    QList<Leftover> items;              // by place, then by path
    std::optional<QString> anotherCopy; // another installed copy's file; then no items
    bool appNeedsPassword = false;      // its package manager owns it, or its file can't be moved
    bool operator==(const UninstallPlan &) const = default;

    // Where leftovers are looked for; tests give a fixture home and system.
    struct Places {
        QString home;
        QString configHome; // $XDG_CONFIG_HOME
        QString dataHome;   // $XDG_DATA_HOME
        QString cacheHome;  // $XDG_CACHE_HOME
        QString stateHome;  // $XDG_STATE_HOME
        QString systemConfig; // "/etc": the system's autostart entries and services
        static Places fromEnvironment(); // an empty folder is not looked in
    };
    // A folder's size in bytes, or none when it can't be learned.
    using SizeOf = std::function<std::optional<qint64>(const QString &path)>;

    // Looks for `app`'s leftovers. `all` holds the installed apps (it may hold `app` too):
    // what another of them still uses is kept, and names they share are never matched.
    // Never fails: a folder that can't be read holds nothing.
    // The names in a folder (a reading lists each folder once for all its apps).
    using ListOf = std::function<QStringList(const QString &folder)>;
    static UninstallPlan find(const AppFacts &app, const QList<AppFacts> &all, const Places &places, const SizeOf &sizeOf,
                              const ListOf &listOf = {});
    // What every look-up reads of the installed apps (their folders, IDs, names and the
    // name keys they claim), made once for a reading that looks for every app's leftovers.
    // It keeps `all` by reference: `all` must outlive it.
    class Installed {
    public:
        explicit Installed(const QList<AppFacts> &all);

    private:
        friend struct UninstallPlan;
        const QList<AppFacts> &m_all;
        QStringList m_paths;        // cleaned
        QStringList m_ids;          // lower case
        QStringList m_displayNames;
        QList<QStringList> m_names; // lower case
        QHash<QString, QList<qsizetype>> m_claims; // a name's key → the apps claiming it, in order
    };
    static UninstallPlan find(const AppFacts &app, const Installed &installed, const Places &places, const SizeOf &sizeOf,
                              const ListOf &listOf = {});
    // The names in `folder`, hidden ones too; none for a folder that can't be listed.
    static QStringList list(const QString &folder);

    // What may hold the user's work inside `folder` (a note), looking at 5,000 entries and
    // four levels at most; none when nothing does.
    static std::optional<QString> mayHoldNote(const QString &folder);
    // Whether the file at `path` can be moved without an administrator.
    static bool canRemoveWithoutPassword(const QString &path);
};
