// About This Computer's details read (everything but the displays), warm, 1,000 times, against
// `lscpu -J`, `free -b` and `df -B1 /` run in turn in the same run; the read starts no child.
#include "support/BenchFixtures.h"

#include "platform/MacDetails.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <atomic>
#include <csignal>
#include <cstdio>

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
    MacDetailsReader::read({}, {}); // warm
    const double read = BenchFixtures::medianMs(runs, [] { (void)MacDetailsReader::read({}, {}); });
    const int children = g_children.load();
    std::signal(SIGCHLD, SIG_DFL);

    const QString lscpu = QStandardPaths::findExecutable(QStringLiteral("lscpu"));
    const QString free = QStandardPaths::findExecutable(QStringLiteral("free"));
    const QString df = QStandardPaths::findExecutable(QStringLiteral("df"));
    double peer = -1;
    if (!lscpu.isEmpty() && !free.isEmpty() && !df.isEmpty())
        peer = BenchFixtures::medianMs(20, [&] {
            BenchFixtures::runPeer(lscpu, {QStringLiteral("-J")});
            BenchFixtures::runPeer(free, {QStringLiteral("-b")});
            BenchFixtures::runPeer(df, {QStringLiteral("-B1"), QStringLiteral("/")});
        });
    std::printf("about-details: quendo %.3f ms (median of %d), lscpu -J + free -b + df -B1 / %.2f ms, ratio %.3f, "
                "children started %d\n",
                read, runs, peer, peer > 0 ? read / peer : -1.0, children);
    return 0;
}
