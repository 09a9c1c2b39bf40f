#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>

class DesktopSearchSource;
class QObject;

// The program's name and objects on the session bus: the desktop's search providers
// (GNOME Shell, KRunner) and the program's own methods. The registration files under data/
// name the same service and paths. Main thread.
namespace AppBus {

inline const QString kService = QStringLiteral("com.quendoapp.Quendo");
inline const QString kActionsPath = QStringLiteral("/com/quendoapp/Quendo");
inline const QString kEntitiesPath = QStringLiteral("/com/quendoapp/Quendo/Entities");
inline const QString kSearchProviderPath = QStringLiteral("/com/quendoapp/Quendo/SearchProvider");
inline const QString kKRunnerPath = QStringLiteral("/com/quendoapp/Quendo/KRunner");
// The desktop's file manager interface, which the program answers while it runs.
inline const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
inline const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
// The errors the program's methods answer with.
inline const QString kRefused = QStringLiteral("com.quendoapp.Quendo.Error.Refused");
inline const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// Puts both search providers over `source` on `bus`, each at its path, owned by `owner`.
// False when the bus is not connected or a path is taken.
bool publishSearch(QDBusConnection bus, DesktopSearchSource &source, QObject *owner);
// Puts `object`'s scriptable slots on `bus` at `path`.
bool publishObject(QDBusConnection bus, const QString &path, QObject *object);
// Asks for the program's name on `bus` without waiting; `done` gets whether it is ours
// (false when another process holds it or no bus is there).
void claimName(QDBusConnection bus, QObject *context, std::function<void(bool owned)> done);

// How a name is asked for (the bus's RequestName flags) and what the bus answered.
enum NameFlag : uint { allowReplacement = 1, replaceExisting = 2, doNotQueue = 4 };
enum class NameAnswer : uint { none = 0, primaryOwner = 1, inQueue = 2, exists = 3, alreadyOwner = 4 };
// Asks for `name` with `flags` without waiting; `done` gets the answer (none: no bus, or an error).
void requestName(QDBusConnection bus, const QString &name, uint flags, QObject *context,
                 std::function<void(NameAnswer answer)> done);

}
