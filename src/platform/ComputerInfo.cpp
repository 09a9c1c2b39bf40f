#include "platform/ComputerInfo.h"

#include <QFile>
#include <QSysInfo>

namespace {

// Texts firmware makers leave in place of a real name.
const char *const kPlaceholders[] = {
    "to be filled by o.e.m.", "system product name", "system manufacturer", "default string", "not applicable",
    "none", "unknown", "o.e.m.", "oem", "type1productconfigid", "invalid",
};

QString readLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(256)).section(u'\n', 0, 0).trimmed();
}

bool isPlaceholder(const QString &text)
{
    const QString lower = text.toLower();
    if (lower.isEmpty())
        return true;
    for (const char *placeholder : kPlaceholders)
        if (lower == QLatin1String(placeholder))
            return true;
    return false;
}

}

QString ComputerInfo::modelNameFrom(const QString &dmiFolder, const QString &hostName)
{
    const QString product = readLine(dmiFolder + QStringLiteral("/product_name"));
    if (isPlaceholder(product))
        return hostName.isEmpty() ? QStringLiteral("Computer") : hostName;
    const QString vendor = readLine(dmiFolder + QStringLiteral("/sys_vendor"));
    if (isPlaceholder(vendor) || product.contains(vendor.section(u' ', 0, 0), Qt::CaseInsensitive))
        return product;
    return vendor.section(u' ', 0, 0) + u' ' + product;
}

QString ComputerInfo::modelName()
{
    return modelNameFrom(QStringLiteral("/sys/class/dmi/id"), QSysInfo::machineHostName());
}
