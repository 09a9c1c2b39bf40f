#pragma once

#include <QString>
#include <QStringList>

struct MCPServer;

// Hides secrets wherever a server, a command line or a configuration is shown (cards,
// tooltips, the Give sheet, Preview): values of flags, members, headers, query parameters and
// connection-string pairs whose names hold key, token, secret, password, pwd, auth,
// credential or sig(nature); every header given after -H or --header, or as
// --header=…; the credential after an auth scheme ("Bearer …"); JSON inside one argument;
// a password glued to -p; tokens known by their shape (sk-…, ghp_…); and the user part of an
// address. A word in shell quotes is masked inside them. Copy still copies the real text.
namespace Secrets {

inline constexpr char16_t mask[] = u"••••••";

bool isSecretName(const QString &name);
QString maskedAddress(const QString &address);
// The words of a command line, each a whole argument (it may hold spaces).
QStringList maskedWords(const QStringList &words);
// A whole command line or address, split at spaces.
QString maskedLine(const QString &line);
MCPServer masked(const MCPServer &server);
// A JSON or TOML text with the string values of secret members, headers and the
// arguments after secret flags masked.
QString maskedConfigText(const QString &text);
bool holdsSecret(const QString &text);

}
