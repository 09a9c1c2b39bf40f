#pragma once

#include "platform/ComputerDetails.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The fact groups of About This Computer, built from a snapshot: which groups show, in
// which column, and the stats, bar, rows and note of each. A fact that is absent leaves
// its stat or row out.

enum class ComputerStatus { good, attention, bad };

struct ComputerStat {
    QString label;
    QString value;
    QString unit;
    std::optional<ComputerStatus> status;
    friend bool operator==(const ComputerStat &, const ComputerStat &) = default;
};

struct ComputerRow {
    QString label;
    QString value;
    std::optional<ComputerStatus> status;
    QString id() const { return label + value; }
    friend bool operator==(const ComputerRow &, const ComputerRow &) = default;
};

struct ComputerBar {
    double fraction = 0;
    QString caption;
    QString actionTitle; // empty: no button
};

struct ComputerGroup {
    enum class Kind { battery, memory, chip, displays, disk, security, software };
    Kind kind = Kind::memory;
    QString icon;
    QString title;
    QList<ComputerStat> stats;
    std::optional<ComputerBar> bar;
    QList<ComputerRow> rows;
    std::optional<QString> note;
    QString help;
};

namespace ComputerGroups {

// Two columns from 720 points on; below, one column, left groups first.
constexpr int kTwoColumnsFrom = 720;

struct Columns {
    QList<ComputerGroup> left;
    QList<ComputerGroup> right;
};
Columns build(const ComputerDetails &details, const std::optional<ComputerSecurity> &security, bool hidesNames);
// The groups in one column's order.
QList<ComputerGroup> oneColumn(const Columns &columns);

std::optional<ComputerStatus> statusOf(ComputerLevel level);

// The top of the page: the summary line under the name and the pills.
QString summaryLine(const ComputerDetails &details);
struct Pill {
    QString icon;
    QString label;
    QString value;
    std::optional<ComputerStatus> status;
    QString help;
};
QList<Pill> pills(const ComputerDetails &details, const QDateTime &now);

}
