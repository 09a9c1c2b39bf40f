/*
 * Supplies the example workspaces and maps the page clock to the one playing, starting over after
 * the last. pickTime goes the other way, from an example to a clock time.
 */
#include "tour/WorkspacesDemo.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace WorkspacesDemo {

const QList<Example> &examples()
{
    // Built at first use and kept, so the texts stay in the language of that moment.
    static const QList<Example> list = [] {
        auto tr = [](const char *text, const char *comment) {
            return QCoreApplication::translate("Tour", text, comment);
        };
        QList<Example> examples{
            {tr("A trip", "Tour, Workspaces: the example pill's choice"), tr("Japan Trip", "Tour: a made-up workspace's name"),
             tr("Tokyo and Kyoto, 4 to 14 April", "Tour: a made-up workspace's description"), 0x0F9D8A},
            {tr("A job hunt", "Tour, Workspaces: the example pill's choice"), tr("Job Hunt", "Tour: a made-up workspace's name"),
             tr("Product design roles", "Tour: a made-up workspace's description"), 0x6B56DC},
            {tr("Your taxes", "Tour, Workspaces: the example pill's choice"), tr("Taxes 2025", "Tour: a made-up workspace's name"),
             tr("File before 31 July", "Tour: a made-up workspace's description"), 0x2E9E5B},
        };
        Q_ASSERT(std::size_t(examples.size()) == kExampleCount);
        return examples;
    }();
    return list;
}

Slot exampleSlot(double t)
{
    const double time = std::max(t, 0.0);
    // The 1e-9 keeps a time on a slot's boundary from rounding down into the slot before. At t =
    // 17, n is 3, giving index 0 and local 1.4.
    const auto n = static_cast<long long>(std::floor(time / kSlot + 1e-9));
    return {int(n % static_cast<long long>(kExampleCount)), time - kSlot * double(n)};
}

double pickTime(int index)
{
    // Index 1 gives 4 × 5.2 = 20.8 s, which exampleSlot turns back into index 1 at its start.
    return (index + double(kExampleCount)) * kSlot;
}

}
