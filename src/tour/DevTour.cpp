/*
 * Turns a running clock into what the developer page shows. slot() splits tour time into a
 * sub-page and the time spent in it, and latestMark() builds on that to find the caption that
 * landed last. The sub-pages repeat for as long as the clock runs.
 */
#include "tour/DevTour.h"


#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace DevTour {

const QList<Page> &pages()
{
    static const QList<Page> list = [] {
        auto tr = [](const char *text) {
            return QCoreApplication::translate("Tour", text);
        };
        return QList<Page>{
            {tr("AI Agents"),
             {tr("Usage: tokens by day and agent, from the logs on your computer"),
              tr("On localhost: your servers on a port. Stop asks first"),
              tr("Projects: each one’s agent files, to read and edit"),
              tr("MCP servers: which agent uses each, and give one to another")}},
            {tr("Installed"),
             {tr("Every tool in one place: Homebrew, npm, pip, Cargo and Go"),
              tr("Tidy up: caches, two of the same, what hasn’t run lately"),
              tr("Why it’s here: what you installed, and what came with it"),
              tr("Save List… writes what you installed, for a new computer")}},
        };
    }();
    return list;
}

Slot slot(double t)
{
    const double time = std::max(t, 0.0);
    // The 1e-9 lifts a quotient that rounding left just under a whole number, so a turn opens on
    // its new sub-page. t = 19 gives n = 2, index 0 and local 3.
    const auto n = static_cast<long long>(std::floor(time / kSlot + 1e-9));
    return {int(n % pages().size()), time - kSlot * double(n)};
}

int marks(double local)
{
    return int(std::count_if(kMarkTimes.begin(), kMarkTimes.end(), [&](double m) { return local >= m; }));
}

std::optional<Mark> latestMark(double t)
{
    const Slot s = slot(t);
    const int k = marks(s.local);
    if (k == 0)
        return std::nullopt;
    const QStringList &captions = pages().at(s.index).captions;
    // At t = 19 two marks have landed, the second at 16 + 2.3 = 18.3.
    return Mark{k, captions.value(k - 1), t - s.local + kMarkTimes[std::size_t(k - 1)]};
}

double pickTime(int index)
{
    // One full round ahead: index 1 gives 24, which slot() maps back to index 1, local 0.
    return (index + double(pages().size())) * kSlot;
}

}
