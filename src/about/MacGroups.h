#pragma once

#include "platform/MacDetails.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The fact groups of About This Computer, built from a snapshot: which groups show, in
// which column, and the stats, bar, rows and note of each. A fact that is absent leaves
// its stat or row out.

enum class MacStatus { good, attention, bad };

struct MacStat {
    QString label;
    QString value;
    QString unit;
    std::optional<MacStatus> status;
    friend bool operator==(const MacStat &, const MacStat &) = default;
};

struct MacRow {
    QString label;
    QString value;
    std::optional<MacStatus> status;
    QString id() const { return label + value; }
    friend bool operator==(const MacRow &, const MacRow &) = default;
};

struct MacBar {
    double fraction = 0;
    QString caption;
    QString actionTitle; // empty: no button
};

struct MacGroup {
    enum class Kind { battery, memory, chip, displays, disk, security, software };
    Kind kind = Kind::memory;
    QString icon;
    QString title;
    QList<MacStat> stats;
    std::optional<MacBar> bar;
    QList<MacRow> rows;
    std::optional<QString> note;
    QString help;
};

namespace MacGroups {

// Two columns from 720 points on; below, one column, left groups first.
constexpr int kTwoColumnsFrom = 720;

struct Columns {
    QList<MacGroup> left;
    QList<MacGroup> right;
};
Columns build(const MacDetails &details, const std::optional<MacSecurity> &security, bool hidesNames);
// The groups in one column's order.
QList<MacGroup> oneColumn(const Columns &columns);

std::optional<MacStatus> statusOf(MacLevel level);

// The top of the page: the summary line under the name and the pills.
QString summaryLine(const MacDetails &details);
struct Pill {
    QString icon;
    QString label;
    QString value;
    std::optional<MacStatus> status;
    QString help;
};
QList<Pill> pills(const MacDetails &details, const QDateTime &now);

}
