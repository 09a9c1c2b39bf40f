/*
 * Scans an ini file line by line, remembering the last group header seen, and returns the first
 * non-empty value of the wanted key.
 */
#include "platform/DesktopIni.h"

#include <QFile>

namespace DesktopIni {

std::optional<QString> value(const QString &path, const QString &group, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1 << 20)
        return std::nullopt;
    QString current;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2);
        } else if (current == group) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals > 0 && line.left(equals).trimmed() == key) {
                const QString value = line.mid(equals + 1).trimmed();
                // An empty value does not end the search: with "a=" and later "a=x" in the group,
                // x is returned.
                if (!value.isEmpty())
                    return value;
            }
        }
    }
    return std::nullopt;
}

}
