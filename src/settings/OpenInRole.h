#pragma once

#include <QString>

#include <optional>

namespace OpenIn {

// Which kind of application an Open In entry is; stored as "terminal" or "editor".
enum class Role : quint8 { terminal, editor };

QString rawValue(Role role);
std::optional<Role> roleFromRaw(const QString &raw);

}
