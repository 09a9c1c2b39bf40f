/*
 * Maps roles to their stored texts and back; reading is exact and case-sensitive, so "Editor"
 * gives none.
 */
#include "settings/OpenInRole.h"

namespace OpenIn {

QString rawValue(Role role)
{
    return role == Role::terminal ? QStringLiteral("terminal") : QStringLiteral("editor");
}

std::optional<Role> roleFromRaw(const QString &raw)
{
    if (raw == QLatin1String("terminal"))
        return Role::terminal;
    if (raw == QLatin1String("editor"))
        return Role::editor;
    return std::nullopt;
}

}
