#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The desktop's bookmarked folders: the file ~/.config/gtk-3.0/bookmarks that Nautilus and
// every GTK file chooser read and write, one "URI[ label]" a line. Only local folders
// (file: URIs) are the program's to show; every other line (a server share, a label, a
// comment) stays byte for byte when the program adds or removes a folder.
namespace DesktopBookmarks {

struct Bookmark {
    QString path;  // the folder, its bytes kept
    QString label; // the name the user gave it; empty when none
    bool operator==(const Bookmark &) const = default;
};

// $XDG_CONFIG_HOME/gtk-3.0/bookmarks
QString filePath();
// The local folders of the file's text, in its order, each once.
QList<Bookmark> parse(const QByteArray &text);
// The text with a line for each folder not in it yet, at the end; and without the lines of
// the folders removed; every other line as it was. Pure.
QByteArray withAdded(const QByteArray &text, const QStringList &paths);
QByteArray withRemoved(const QByteArray &text, const QStringList &paths);
// The line of `from` names `to` instead (a folder moved or given another name), its label kept.
QByteArray withMoved(const QByteArray &text, const QString &from, const QString &to);

// Reads the file (a missing one is empty); none when it cannot be read. Blocking.
std::optional<QList<Bookmark>> read();
// Changes the file: adds `added`, removes `removed`, moves each pair of `moved`. 0 or errno. Blocking.
int change(const QStringList &added, const QStringList &removed, const QList<QPair<QString, QString>> &moved = {});

}
