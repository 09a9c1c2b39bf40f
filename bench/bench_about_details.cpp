// About This Computer's details read (everything but the displays), warm, 1,000 times, and
// how many child processes the reads started. No peer does this work in process: lscpu, free
// and df each pay a process start and read fewer facts (no battery, thermal, os-release or
// drive chain), so their time is not a comparison and is not taken.
// Goals: median under 2 ms, no child process started.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include "platform/ComputerDetails.h"

#include <QCoreApplication>

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace {
std::atomic_int g_children{0};
void countChild(int)
{
    g_children.fetch_add(1);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    std::signal(SIGCHLD, countChild);
    ComputerDetailsReader::read({}, {}); // warm
    const double read = BenchFixtures::medianMs(runs, [] { (void)ComputerDetailsReader::read({}, {}); });
    const int children = g_children.load();
    std::signal(SIGCHLD, SIG_DFL);
    BenchReport::against(QStringLiteral("about-details"), read, 2, QStringLiteral("ms"),
                         QStringLiteral("no peer reads these facts in process; median of %1 warm reads").arg(runs));
    BenchReport::against(QStringLiteral("about-details-children"), children, 0, QStringLiteral("processes"),
                         QStringLiteral("no peer: child processes the reads started"));
    return 0;
}
