#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

// The user's choice of application for a kind of file, written in the freedesktop MIME
// Applications layout every desktop program reads: into $XDG_CONFIG_HOME/mimeapps.list, the application under
// [Default Applications] and first under [Added Associations], and no longer under
// [Removed Associations]. Every other line of the file stays byte for byte.
namespace MimeApps {

// $XDG_CONFIG_HOME/mimeapps.list
QString userListPath();
// `text` (a mimeapps.list) with `desktopId` made the default for `mimeType`. Pure.
QByteArray withDefault(const QByteArray &text, const QString &mimeType, const QString &desktopId);
// Writes that choice into the user's list. Blocking: a worker. 0, else errno.
int setDefault(const QString &mimeType, const QString &desktopId);
// The same on a worker of its own; `done` gets the errno on the main thread while `context`
// lives. Main thread.
void setDefaultLater(const QString &mimeType, const QString &desktopId, QObject *context,
                     std::function<void(int error)> done);

}
