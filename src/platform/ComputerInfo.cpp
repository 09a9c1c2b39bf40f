/*
 * Reads the machine's model and chassis kind from small firmware files under a root folder. The
 * functions go through readLine, which turns a missing or unreadable file into empty text, and the
 * model lookups go on to isPlaceholder, which counts empty text as no name. So absent files and
 * filler texts take the same path to the next source: firmware tables, then device tree, then, for
 * the display name, the host name.
 */
#include "platform/ComputerInfo.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

namespace ComputerInfo {
namespace {

// Texts firmware makers leave in place of a real name.
const char *const kPlaceholders[] = {
    "to be filled by o.e.m.", "system product name", "system manufacturer", "default string", "not applicable",
    "none", "unknown", "o.e.m.", "oem", "type1productconfigid", "invalid", "system version", "not specified",
    "to be filled by o.e.m",
};

QString readLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The device tree ends its texts with a zero byte.
    QByteArray bytes = file.read(256);
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    // Only the first line counts, so the newline sysfs puts after a value never reaches a
    // comparison or number parse.
    return QString::fromUtf8(bytes).section(u'\n', 0, 0).trimmed();
}

// Compares the whole text, so a real name that merely contains "none" or "oem" is kept.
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

QString dmi(const QString &root)
{
    return QDir(root).filePath(QStringLiteral("sys/class/dmi/id"));
}

QString deviceTreeModel(const QString &root)
{
    const QString model = readLine(QDir(root).filePath(QStringLiteral("proc/device-tree/model")));
    return isPlaceholder(model) ? QString() : model;
}

}

}

QString ComputerInfo::modelNameFrom(const QString &dmiFolder, const QString &hostName)
{
    const QString product = readLine(dmiFolder + QStringLiteral("/product_name"));
    if (isPlaceholder(product))
        return hostName.isEmpty() ? QStringLiteral("Computer") : hostName;
    const QString vendor = readLine(dmiFolder + QStringLiteral("/sys_vendor"));
    // Only the maker's first word is used, and letter case is ignored: "Acme Corp." with "X200"
    // gives "Acme X200", while "ACME X200" stays as it is.
    if (isPlaceholder(vendor) || product.contains(vendor.section(u' ', 0, 0), Qt::CaseInsensitive))
        return product;
    return vendor.section(u' ', 0, 0) + u' ' + product;
}

QString ComputerInfo::modelNameUnder(const QString &root, const QString &hostName)
{
    // The device tree is asked only when the product name is unusable. If it has nothing either,
    // modelNameFrom meets the same unusable name and ends at the host name.
    if (isPlaceholder(readLine(dmi(root) + QStringLiteral("/product_name"))))
        if (const QString tree = deviceTreeModel(root); !tree.isEmpty())
            return tree;
    return modelNameFrom(dmi(root), hostName);
}

QString ComputerInfo::modelName()
{
    return modelNameUnder(QStringLiteral("/"), QSysInfo::machineHostName());
}

QString ComputerInfo::modelIdentifierUnder(const QString &root)
{
    const QString product = readLine(dmi(root) + QStringLiteral("/product_name"));
    if (!isPlaceholder(product)) {
        const QString version = readLine(dmi(root) + QStringLiteral("/product_version"));
        // A version the product already carries is not repeated; unlike the maker test, this one
        // heeds letter case.
        return isPlaceholder(version) || product.contains(version) ? product : product + u' ' + version;
    }
    return deviceTreeModel(root);
}

bool ComputerInfo::isPortableUnder(const QString &root)
{
    bool ok = false;
    const int type = readLine(dmi(root) + QStringLiteral("/chassis_type")).toInt(&ok);
    // Portable, laptop, notebook, hand held, sub notebook, tablet, convertible, detachable.
    static const int kPortable[] = {8, 9, 10, 11, 14, 30, 31, 32};
    // A missing or non-numeric chassis type leaves ok false, and the machine counts as not
    // portable.
    if (ok)
        for (int portable : kPortable)
            if (type == portable)
                return true;
    return false;
}
