#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QIODevice;
class QTextStream;

// The hand-off of a shared link to the running program: the first http or https link among
// the shared items becomes quendo://save?url=<link>, which the desktop opens.
namespace ShareHandOff {

// Whether one shared item, trimmed, is an http or https URL with a host (strictly parsed,
// as the program's link intake parses it).
bool isLink(const QString &item);

// The first item that is a link, trimmed and otherwise unchanged.
std::optional<QString> firstLink(const QStringList &items);

// quendo://save?url= with the link percent-encoded whole, so that its %, &, =, + and #
// reach the program unchanged.
QUrl handOffUrl(const QString &link);

// The shared items of a command line: the arguments in order, where "-" stands for the
// lines of standard input (read once).
QStringList sharedItems(const QStringList &arguments, QIODevice *input);

// Runs the hand-off: finds the link, asks `opener` (a program path) to open the hand-off URL
// and returns its exit status. With no link it opens nothing, says so on `errors` and
// returns 1.
int run(const QStringList &arguments, QIODevice *input, QTextStream &errors,
        const QString &opener = QStringLiteral("/usr/bin/xdg-open"));

}
