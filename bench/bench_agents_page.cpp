// The AI Agents page drawn afresh with 300 projects and 100 MCP servers, and with ten times
// as many: the longest main-thread turn of a rebuild and of a scroll step, offscreen, against
// one frame (16 ms) at both sizes.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/agents/AgentsModel.h"
#include "tools/agents/views/AgentsView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

// With QUENDO_BENCH_DETAIL set: each outermost event of the longest turns, by receiver and
// type number (43 a queued call, 1 a timer, 77 the window's drawing, 76 a layout), with its
// milliseconds, and each widget's painting inside the drawing, so a long turn can be told apart.
struct Delivered {
    QString what;
    double ms;
};
std::vector<Delivered> g_delivered;
// Above zero while an event is being delivered, so notify can tell an outermost event from one
// sent inside it.
int g_depth = 0;
const bool g_detail = qEnvironmentVariableIsSet("QUENDO_BENCH_DETAIL");

class DetailApp : public QApplication {
public:
    using QApplication::QApplication;
    // Qt delivers the main thread's events through here. An outermost one is timed with everything
    // nested in it, and a paint inside it also gets its own entry; other nested events are left to
    // the outer time. Adding the entries up would therefore count the paints twice.
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!g_detail)
            return QApplication::notify(receiver, event);
        if (g_depth > 0) {
            if (event->type() != QEvent::Paint)
                return QApplication::notify(receiver, event);
            // Each widget's own painting inside the turn's drawing.
            QElapsedTimer timer;
            timer.start();
            const bool done = QApplication::notify(receiver, event);
            const auto *widget = qobject_cast<QWidget *>(receiver);
            g_delivered.push_back({QStringLiteral("  paint ") + QString::fromLatin1(receiver->metaObject()->className()) +
                                       QStringLiteral(" %1 high").arg(widget ? widget->height() : 0),
                                   timer.nsecsElapsed() / 1e6});
            return done;
        }
        // The name is taken before delivery because the receiver may be gone afterwards, as with a
        // deferred delete.
        const QString what = QString::fromLatin1(receiver->metaObject()->className()) + QLatin1Char(' ') + QString::number(int(event->type()));
        ++g_depth;
        QElapsedTimer timer;
        timer.start();
        const bool done = QApplication::notify(receiver, event);
        g_delivered.push_back({what, timer.nsecsElapsed() / 1e6});
        --g_depth;
        return done;
    }
};

void printDelivered(double over)
{
    for (const Delivered &d : g_delivered)
        if (d.ms >= over)
            std::printf("    %s: %.2f ms\n", qPrintable(d.what), d.ms);
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

struct PageRun {
    int projects = 0, servers = 0;
    double whole = 0, longest = 0, scrolling = 0;
};

PageRun run(int count)
{
    // Declared first, so it outlives the model and the view, and its folder is removed only after
    // both are gone.
    QTemporaryDir dir(BenchFixtures::cacheBase());
    const QString home = dir.path();
    for (int i = 0; i < count; ++i) {
        const QString folder = home + "/code/project" + QString::number(i);
        write(folder + "/CLAUDE.md", "# Rules\n");
        // There are a third as many server names as projects: with 300 projects, i % 100 gives
        // server0 to server99, each named by three projects. A count below 3 would make the
        // divisor zero.
        write(folder + "/.mcp.json", "{\"mcpServers\": {\"server" + QByteArray::number(i % (count / 3)) + "\": {\"command\": \"npx\", "
                                                                                          "\"args\": [\"s" + QByteArray::number(i % (count / 3)) + "\"]}}}");
    }
    AgentsModel model(nullptr, home, [home] { return QStringList{home + "/code"}; }, {});
    QEventLoop loop;
    // Connected before the refresh starts; the signal has to come while exec runs, as a quit
    // before it has no effect.
    QObject::connect(&model, &AgentsModel::scanFinished, &loop, &QEventLoop::quit);
    model.refresh();
    loop.exec();
    AgentsView view(model, {}, {});
    view.resize(1200, 900);
    view.show();
    QCoreApplication::processEvents();
    double longest = 0, whole = 0;
    for (int run = 0; run < 5; ++run) {
        // Flipped rather than set to one value, so all five runs bring a change.
        model.setAskReplace(!model.askReplace()); // a change of the page's shape: one full rebuild
        int turns = 0;
        const double all = BenchFixtures::timedMs([&] {
            // A turn is one processEvents call, which may deliver several events, so its time can
            // exceed that of the longest single event. At least three turns run, since isBuilding
            // may still be false before queued work has begun.
            do {
                // Emptied per turn, so that a printed list holds the events of that turn alone.
                g_delivered.clear();
                const double one = BenchFixtures::timedMs([] { QCoreApplication::processEvents(); });
                if (one > 16 && qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                    std::printf("  turn %d: %.1f ms, %s\n", turns, one, view.isBuilding() ? "building" : "done");
                if (g_detail && one > longest) {
                    std::printf("  %d projects, run %d, turn %d: %.2f ms, the longest yet\n", count, run, turns, one);
                    printDelivered(0.3);
                }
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
            // Multiplied before dividing to keep the steps even: with a maximum of 1,010, step 10
            // gives 505, where dividing first would give 500. Step 20 lands exactly on the end.
            bar->setValue(bar->maximum() * step / 20);
            const double one = BenchFixtures::timedMs([&] {
                // repaint draws the whole view at once instead of waiting for the event loop;
                // processEvents then takes what the scroll left queued.
                view.repaint();
                QCoreApplication::processEvents();
            });
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                std::printf("  scroll step %d: %.1f ms\n", step, one);
            scrolling = std::max(scrolling, one);
        }
    }
    // The counts come from the model, so the report names show what the scan found, not what was
    // asked for.
    return {int(model.projects().size()), int(model.gatheredServers().size()), whole, longest, scrolling};
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    DetailApp app(argc, argv);
    const PageRun small = run(300);
    const PageRun large = run(3000);
    for (const PageRun &r : {small, large}) {
        const QString size = QStringLiteral("%1 projects, %2 servers; drawn afresh in %3 ms")
                                 .arg(r.projects)
                                 .arg(r.servers)
                                 .arg(r.whole, 0, 'f', 0);
        BenchReport::against(QStringLiteral("agents-page-%1-longest-turn").arg(r.projects), r.longest, 16, QStringLiteral("ms"), size);
        BenchReport::against(QStringLiteral("agents-page-%1-scroll-step").arg(r.projects), r.scrolling, 16, QStringLiteral("ms"), size);
    }
    // The floor of 0.01 ms keeps a zero from becoming the divisor: a page without a scroll area
    // leaves scrolling at 0.
    std::printf("agents-page growth (3000 / 300 projects): longest turn %.1f×, scroll step %.1f×, whole drawing %.1f×\n",
                large.longest / std::max(small.longest, 0.01), large.scrolling / std::max(small.scrolling, 0.01),
                large.whole / std::max(small.whole, 0.01));
    return 0;
}
