#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The symbol and colour a user picked for a folder, kept on the folder itself in the
// extended attributes "com.quendoapp.symbol" (the symbol's name, 1 to 255 UTF-8 bytes) and
// "com.quendoapp.colour" (six hexadecimal digits, "%06X"). Unreadable or malformed values
// read as none. Writers return 0 on success and −1 on failure; removing an attribute that
// is not there succeeds. Symbolic links are followed. Safe on any thread.
namespace FolderAttributes {

std::optional<QString> readSymbol(const QString &path);
int writeSymbol(const QString &path, const std::optional<QString> &symbol);
std::optional<quint32> readColour(const QString &path);
int writeColour(const QString &path, std::optional<quint32> colour);

// The same for a folder URL; one without a local path reads none and cannot be written.
std::optional<QString> readSymbol(const QUrl &folder);
int writeSymbol(const QUrl &folder, const std::optional<QString> &symbol);
std::optional<quint32> readColour(const QUrl &folder);
int writeColour(const QUrl &folder, std::optional<quint32> colour);

}
