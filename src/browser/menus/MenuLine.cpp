#include "browser/menus/MenuLine.h"

namespace MenuLines {

const MenuLine *find(const QList<MenuLine> &lines, const QString &id)
{
    for (const MenuLine &line : lines) {
        if (line.id == id && line.kind != MenuLine::Kind::divider)
            return &line;
        if (const MenuLine *inside = find(line.children, id))
            return inside;
    }
    return nullptr;
}

QStringList ids(const QList<MenuLine> &lines)
{
    QStringList result;
    for (const MenuLine &line : lines)
        result << (line.kind == MenuLine::Kind::divider ? QStringLiteral("-") : line.id);
    return result;
}

}
