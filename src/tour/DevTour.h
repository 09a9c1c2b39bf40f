#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The developer page's two sub-pages (AI Agents, Installed), 8 s each, with four numbered
// marks landing at fixed local times.
namespace DevTour {

inline constexpr double kSlot = 8.0;
inline constexpr std::array<double, 4> kMarkTimes{0.5, 2.3, 4.1, 5.9};

struct Page {
    QString title;
    QStringList captions; // four, one per mark
};
const QList<Page> &pages();

struct Slot {
    int index = 0;
    double local = 0;
    bool operator==(const Slot &) const = default;
};
Slot slot(double t);
// How many mark times `local` has reached.
int marks(double local);

struct Mark {
    int number = 0;
    QString caption;
    double landedAt = 0;
};
// The latest landed mark at tour time t, or none before the first.
std::optional<Mark> latestMark(double t);

// Where a pick of sub-page i moves the page clock.
double pickTime(int index);

}
