/*
 * Converts a folder-access report to and from compact JSON. Writing goes from toJson() through
 * toJsonObject(), and reading from fromJson() through fromJsonObject(), with dates as seconds from
 * one shared reference date. Reading is all or nothing: malformed JSON, a missing key or a wrong
 * type gives no report.
 */
#include "settings/AccessCheckReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>

namespace AccessCheck {

QDateTime referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

QJsonObject Report::toJsonObject() const
{
    QJsonArray array;
    for (const Folder &folder : folders)
        array.append(QJsonObject{{QStringLiteral("name"), folder.name}, {QStringLiteral("isOpen"), folder.isOpen}});
    // Half a second past 00:01 on the reference day is stored as 60.5; earlier dates come out
    // negative.
    const double seconds = referenceDate().msecsTo(checkedAt) / 1000.0;
    return QJsonObject{{QStringLiteral("folders"), array}, {QStringLiteral("checkedAt"), seconds}};
}

QByteArray Report::toJson() const
{
    return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Compact);
}

std::optional<Report> Report::fromJsonObject(const QJsonObject &object)
{
    // A missing key gives an undefined value, which fails the type tests below like a value of the
    // wrong type.
    const QJsonValue folders = object.value(QLatin1String("folders"));
    const QJsonValue checkedAt = object.value(QLatin1String("checkedAt"));
    // Seconds from the reference date; beyond ±10^11 (thousands of years) is no date.
    if (!folders.isArray() || !checkedAt.isDouble() || !std::isfinite(checkedAt.toDouble())
        || std::fabs(checkedAt.toDouble()) > 1e11)
        return std::nullopt;
    Report report;
    for (const QJsonValue &value : folders.toArray()) {
        const QJsonObject entry = value.toObject();
        const QJsonValue name = entry.value(QLatin1String("name"));
        const QJsonValue isOpen = entry.value(QLatin1String("isOpen"));
        // One bad entry refuses the whole report, so a folder is not silently lost from it.
        if (!value.isObject() || !name.isString() || !isOpen.isBool())
            return std::nullopt;
        report.folders.append({name.toString(), isOpen.toBool()});
    }
    // Rounded because the product can land just beside a whole millisecond; 60.5 gives 60500. The
    // limit above keeps it far within 64 bits.
    report.checkedAt = referenceDate().addMSecs(std::llround(checkedAt.toDouble() * 1000.0));
    return report;
}

std::optional<Report> Report::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJsonObject(document.object());
}

}
