#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The file actions the desktop's file managers share: .desktop files in the XDG data
// folders (kio/servicemenus, kservices5/ServiceMenus, file-manager/actions) whose
// [Desktop Entry] names its actions (Actions=) and the MIME types they take (MimeType=),
// with one [Desktop Action id] group per action. Exec lines become argument lists by the
// Desktop Entry rules; nothing runs through a shell. Plain values; any thread.
struct DesktopAction {
    QString key;        // unique: the desktop file ID, "#" and the action ID
    QString name;       // the action's Name, in the user's language when given
    QString submenu;    // the file's X-KDE-Submenu, in the user's language; empty when none
    QString icon;
    QString exec;
    QStringList mimeTypes; // of the file, as written ("image/*", "inode/directory", "all/allfiles")
    QString filePath;

    friend bool operator==(const DesktopAction &, const DesktopAction &) = default;
};

namespace DesktopActions {

// The folders searched, in precedence order: for $XDG_DATA_HOME then each of
// $XDG_DATA_DIRS, its kio/servicemenus, kservices5/ServiceMenus and file-manager/actions.
QStringList folders();

// The actions of one file; none when it is hidden, names no actions or no MIME types, or
// is not a desktop file. An action without a name or a well-formed Exec line is left out.
QList<DesktopAction> parse(const QByteArray &text, const QString &fileId, const QString &filePath = {},
                           const QString &locale = {});

// Every action in `folders`: a file ID met again further down the list is ignored;
// files over 256 KiB, and more than 2,000 files, are not read.
QList<DesktopAction> readAll(const QStringList &folders, const QString &locale = {});

// The argument lists to run for `paths` (absolute local paths). One list when the line
// takes a list (%F %U) or no file at all; one per path when it takes one file (%f %u).
// %i gives "--icon" and the icon, %c the name, %k the desktop file, %% a percent sign;
// other codes are dropped. Each path stays one argument whatever it holds. None when the
// line is malformed or empty, or takes files and none are given.
std::optional<QList<QStringList>> commandLines(const DesktopAction &action, const QStringList &paths);

}
