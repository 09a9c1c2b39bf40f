#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace AccessCheck {

// The result of the folder-access check for one folder.
struct Folder {
    QString name;   // as shown to the user at the time of the check
    bool isOpen = false;

    bool operator==(const Folder &) const = default;
};

// The result of one folder-access check. Stored as {"folders": [{"name", "isOpen"}…],
// "checkedAt": seconds since 2001-01-01 00:00:00 UTC}; all keys are required on reading.
struct Report {
    QList<Folder> folders;
    QDateTime checkedAt;

    bool operator==(const Report &) const = default;

    QJsonObject toJsonObject() const;
    QByteArray toJson() const;
    static std::optional<Report> fromJsonObject(const QJsonObject &object);
    static std::optional<Report> fromJson(const QByteArray &json);
};

// The stored form's reference date, 2001-01-01 00:00:00 UTC.
QDateTime referenceDate();

}
