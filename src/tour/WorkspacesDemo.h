#pragma once

#include <QList>
#include <QString>

#include <cstddef>

// The tour's three made-up workspaces, played one after another in slots of 5.2 s.
namespace WorkspacesDemo {

inline constexpr std::size_t kExampleCount = 3;
inline constexpr double kSlot = 5.2;

struct Example {
    QString label;       // the example pill's choice
    QString name;
    QString description;
    quint32 colour = 0;  // 0xRRGGBB
};

// In order: the trip, the job hunt, the taxes (kExampleCount entries).
const QList<Example> &examples();

struct Slot {
    int index = 0;
    double local = 0;
    bool operator==(const Slot &) const = default;
};
// The example playing at page clock t and how long it has played.
Slot exampleSlot(double t);

// Where a pick of example i moves the page clock: its start in the cycle's second pass.
double pickTime(int index);

}
