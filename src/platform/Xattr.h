#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Extended attributes in the user namespace: `name` is given without the "user." prefix
// ("com.quendoapp.symbol" is stored as "user.com.quendoapp.symbol"). An attribute that
// is missing, or a file system without them, reads as absent.
namespace Xattr {

enum class Links { Follow, NoFollow };

std::optional<QByteArray> read(const QString &path, const QString &name, Links links = Links::Follow);
// Returns 0 on success, else the errno value.
int write(const QString &path, const QString &name, const QByteArray &value, Links links = Links::Follow);
// Removing an absent attribute succeeds. Returns 0 on success, else the errno value.
int remove(const QString &path, const QString &name, Links links = Links::Follow);
// Names without the "user." prefix; attributes of other namespaces are left out.
QStringList list(const QString &path, Links links = Links::Follow);

}
