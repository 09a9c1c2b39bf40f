#pragma once

#include "settings/AccessCheckReport.h"

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// The heading and sentence of the folder-access card from the last check's report (the
// check itself is AccessCheck's).
struct AccessSummary {
    enum class State { notChecked, allOpen, someClosed };
    State state = State::notChecked;
    QString title;
    QString detail;
    bool operator==(const AccessSummary &) const = default;

    static AccessSummary make(const std::optional<AccessCheck::Report> &report, const QDateTime &now);
    // "today at 09:41", "yesterday at 23:58", "on 3 Mar 2026, 10:00".
    static QString whenText(const QDateTime &checkedAt, const QDateTime &now);
    // "A", "A and B", "A, B and C".
    static QString namesText(const QStringList &names);
};
