// The agents page's project scan: 20 roots holding 5,000 folders two levels deep and 300
// projects, against `find ROOTS -maxdepth 3` looking for the marker names, in the same run.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/ProjectFinder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRuns = 5;
constexpr int kRoots = 20;
constexpr int kFolders = 5000;
constexpr int kProjects = 300;

void touch(const QString &path, const QByteArray &bytes = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    const QString home = dir.path() + "/home";
    QStringList roots;
    for (int r = 0; r < kRoots; ++r)
        roots << home + "/root" + QString::number(r);
    const int perRoot = kFolders / kRoots;
    int projects = 0;
    for (int r = 0; r < kRoots; ++r)
        for (int i = 0; i < perRoot; ++i) {
            // The root, group and folder levels put CLAUDE.md at depth 3 below a root, the last
            // depth that -maxdepth 3 reaches.
            const QString folder = roots[r] + "/group" + QString::number(i % 10) + "/folder" + QString::number(i);
            QDir().mkpath(folder + "/src");
            // 5000 / 300 rounds down to 16, so folders 0, 16 and on to 240 give 16 projects a
            // root. The cap is what stops at 300: 18 full roots make 288, the nineteenth adds 12
            // and the last has none.
            if (projects < kProjects && i % (perRoot * kRoots / kProjects) == 0) {
                touch(folder + "/CLAUDE.md", "# Rules\n");
                touch(folder + "/.mcp.json", "{\"mcpServers\": {\"db\": {\"command\": \"npx\", \"args\": [\"db\"]}}}");
                touch(folder + "/.claude/commands/review.md", "Review.\n");
                ++projects;
            } else {
                touch(folder + "/src/main.c");
            }
        }
    int found = 0;
    // scanProjects is called directly, without a model object or an event loop; found keeps the
    // count of the last run.
    const double quendo = BenchFixtures::medianMs(kRuns, [&] {
        found = int(AgentsModel::scanProjects(home, roots, {}, ProjectFinder::defaultExcluded()).projects.size());
    });
    QStringList findArguments = roots;
    // The parentheses go in as arguments of their own, to group the names joined by -o.
    findArguments << "-maxdepth" << "3" << "(";
    bool firstName = true;
    for (const QString &marker : ProjectFinder::markers()) {
        // find -name compares the base name alone, so a marker with a slash in it could never
        // match.
        if (marker.contains('/'))
            continue;
        // A flag rather than the loop's position, as a skipped first marker would otherwise leave
        // a leading -o.
        if (!firstName)
            findArguments << "-o";
        findArguments << "-name" << marker;
        firstName = false;
    }
    findArguments << ")";
    const double find = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer("find", findArguments); });
    if (find > 0)
        BenchReport::ratio(QStringLiteral("agents-scan"), quendo, QStringLiteral("find -maxdepth 3"), find, 0.5, QStringLiteral("ms"),
                           QStringLiteral("%1 projects with their files and servers").arg(found));
    else
        BenchReport::skipped(QStringLiteral("agents-scan"), QStringLiteral("find did not run"));
    return 0;
}
