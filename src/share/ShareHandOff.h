#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QIODevice;
class QTextStream;

// The hand-off of a shared link to the running program: the first http or https link among
// the shared items becomes quendo://save?url=<link>, which the desktop opens; a hand-off too
// long for a command line goes over the running program's own socket instead.
namespace ShareHandOff {

// Standard input is read up to this many bytes, and no further.
constexpr qint64 kMaxInputBytes = 8 * 1024 * 1024;
// An item longer than this is no link the program takes; it is passed over unread.
constexpr qsizetype kMaxLinkBytes = 256 * 1024;
// A hand-off URL up to this long goes to the desktop's opener as one argument (the kernel
// takes at most 128 KiB in one); a longer one only over the running program's socket.
constexpr qsizetype kMaxArgumentBytes = 100'000;

// Whether one shared item, trimmed, is an http or https URL with a host (strictly parsed,
// as the program's link intake parses it).
bool isLink(const QString &item);

// The first item that is a link, trimmed and otherwise unchanged.
std::optional<QString> firstLink(const QStringList &items);

// quendo://save?url= with the link percent-encoded whole, so that its %, &, =, + and #
// reach the program unchanged.
QUrl handOffUrl(const QString &link);

// An item's bytes as text: UTF-8 as it is, and each byte that is not part of UTF-8 as its
// percent-escape ("%FF"), so a link keeps its bytes through the hand-off.
QString textOfBytes(const QByteArray &bytes);

// What the shared items hold: the first link, and what the user should hear of the rest
// (standard input cut at its bound, items too long to be a link).
struct Found {
    std::optional<QString> link;
    QStringList notes;
};
// The arguments in order, where "-" stands for the lines of standard input: read once, only
// as far as the first link, at most kMaxInputBytes, a line at most kMaxLinkBytes kept.
Found findLink(const QList<QByteArray> &arguments, QIODevice *input);
// Every shared item, read as findLink reads them (tests and scripts).
QStringList sharedItems(const QStringList &arguments, QIODevice *input);

// quendo://save with no query: the hand-off of a share that held no link.
QUrl emptyHandOffUrl();

// Whether the command line asks for the usage text (a first argument of --help or -h).
bool asksForHelp(const QList<QByteArray> &arguments);
QString usage();

// Runs the hand-off: finds the link and asks `opener` (a program path) to open the hand-off
// URL, returning its exit status; a hand-off URL longer than kMaxArgumentBytes goes over
// the socket of the program running for this user (`instanceFolder` in place of
// $XDG_RUNTIME_DIR for tests): 0 when it took it, 2 with a message when none did. With no
// link it says so on `errors`, opens quendo://save without a link (the program says there
// was nothing to save) and returns 1, or the opener's failure.
int run(const QList<QByteArray> &arguments, QIODevice *input, QTextStream &errors,
        const QString &opener = QStringLiteral("/usr/bin/xdg-open"), const QString &instanceFolder = {});
int run(const QStringList &arguments, QIODevice *input, QTextStream &errors,
        const QString &opener = QStringLiteral("/usr/bin/xdg-open"), const QString &instanceFolder = {});

}
