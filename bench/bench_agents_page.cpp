// The AI Agents page drawn afresh with 300 projects and 100 MCP servers: the longest
// main-thread turn of a rebuild, offscreen.
#include "support/BenchFixtures.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/views/AgentsView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    const QString home = dir.path();
    for (int i = 0; i < 300; ++i) {
        const QString folder = home + "/code/project" + QString::number(i);
        write(folder + "/CLAUDE.md", "# Rules\n");
        write(folder + "/.mcp.json", "{\"mcpServers\": {\"server" + QByteArray::number(i % 100) + "\": {\"command\": \"npx\", "
                                                                                          "\"args\": [\"s" + QByteArray::number(i % 100) + "\"]}}}");
    }
    AgentsModel model(nullptr, home, [home] { return QStringList{home + "/code"}; }, {});
    QEventLoop loop;
    QObject::connect(&model, &AgentsModel::scanFinished, &loop, &QEventLoop::quit);
    model.refresh();
    loop.exec();
    AgentsView view(model, {}, {});
    view.resize(1200, 900);
    view.show();
    QCoreApplication::processEvents();
    double longest = 0, whole = 0;
    for (int run = 0; run < 5; ++run) {
        model.setAskReplace(!model.askReplace()); // a change of the page's shape: one full rebuild
        int turns = 0;
        const double all = BenchFixtures::timedMs([&] {
            do {
                const double one = BenchFixtures::timedMs([] { QCoreApplication::processEvents(); });
                if (one > 16 && qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                    std::printf("  turn %d: %.1f ms, %s\n", turns, one, view.isBuilding() ? "building" : "done");
                longest = std::max(longest, one);
                ++turns;
            } while (turns < 3 || view.isBuilding());
        });
        whole = std::max(whole, all);
    }
    // Then the page scrolled top to bottom: each step a repaint of what comes into view.
    double scrolling = 0;
    if (auto *scroll = view.findChild<QScrollArea *>()) {
        QScrollBar *bar = scroll->verticalScrollBar();
        for (int step = 0; step <= 20; ++step) {
            bar->setValue(bar->maximum() * step / 20);
            const double one = BenchFixtures::timedMs([&] {
                view.repaint();
                QCoreApplication::processEvents();
            });
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                std::printf("  scroll step %d: %.1f ms\n", step, one);
            scrolling = std::max(scrolling, one);
        }
    }
    std::printf("agents-page: %d projects and %d servers drawn afresh in %.0f ms, longest main-thread turn %.1f ms, "
                "longest scroll step %.1f ms (budget 16 ms)\n",
                int(model.projects().size()), int(model.gatheredServers().size()), whole, longest, scrolling);
    return 0;
}
