#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One application's freedesktop .desktop file: the keys of its [Desktop Entry] group
// that opening files needs, and how its Exec line becomes argument lists. Nothing here
// runs a shell: the Exec line is split into arguments by the Desktop Entry rules and
// its field codes are replaced argument by argument. Plain value type; any thread.
struct DesktopEntry {
    QString id;       // desktop file ID, e.g. "org.kde.kate.desktop"
    QString filePath; // where it was read
    QString type;     // "Application", "Link", "Directory"
    QString name;     // best match for the current locale
    QString exec;
    QString tryExec;
    QString icon;
    QString workingDirectory; // the Path key
    QStringList mimeTypes; // as written, order kept
    bool noDisplay = false;
    bool hidden = false; // "deleted": hides entries of the same ID further down the search path
    bool terminal = false;
    QStringList onlyShowIn;
    QStringList notShowIn;
    QString plainName; // the untranslated Name
    QString appImageVersion; // X-AppImage-Version: an AppImage's version, which its entry and the desktop's copy of it carry

    bool operator==(const DesktopEntry &) const = default;

    // Reads the [Desktop Entry] group. None when the text has no such group.
    // `locale` names the wanted translation ("de_DE"); empty means the system's.
    static std::optional<DesktopEntry> parse(const QByteArray &text, const QString &id = {},
                                             const QString &filePath = {}, const QString &locale = {});
    static std::optional<DesktopEntry> load(const QString &filePath, const QString &id, const QString &locale = {});

    // An application that can be started: Type=Application, not Hidden, with an Exec
    // line, and its TryExec program (when given) installed. NoDisplay does not matter.
    bool isLaunchable() const;
    // Whether it should appear on `desktops` (XDG_CURRENT_DESKTOP names) by OnlyShowIn/NotShowIn.
    bool showsOn(const QStringList &desktops) const;

    // The Exec line split into arguments (quotes and escapes resolved, field codes kept).
    // None when the line is malformed (an unclosed quote) or empty.
    static std::optional<QStringList> splitExec(const QString &exec);

    // The argument lists to start for `paths` (absolute local paths): one list when the
    // line takes many files (%F %U) or none, one per path when it takes a single file
    // (%f %u). %i gives "--icon" and the icon, %c the name, %k this file's path, %% a
    // percent sign; other codes are dropped. A line with no file code gets the paths
    // appended. The program is the first element, as written. None when malformed.
    std::optional<QList<QStringList>> commandLines(const QStringList &paths) const;
};
