#pragma once

#include <QString>
#include <QStringList>

struct MCPServer;

// Hides secrets wherever a server is shown: values of flags, members and query parameters
// whose names hold key, token, secret, password or auth, and the user part of an address.
// Copy still copies the real text.
namespace Secrets {

inline constexpr char16_t mask[] = u"••••••";

bool isSecretName(const QString &name);
QString maskedAddress(const QString &address);
// The words of a command line, a flag's value masked after a secret flag or inside "--flag=".
QStringList maskedWords(const QStringList &words);
// A whole command line or address, split at spaces.
QString maskedLine(const QString &line);
MCPServer masked(const MCPServer &server);
// A JSON or TOML text with the string values of secret members masked.
QString maskedConfigText(const QString &text);
bool holdsSecret(const QString &text);

}
