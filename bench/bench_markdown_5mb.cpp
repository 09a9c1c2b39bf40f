// The Markdown page on a generated 5,000,000-byte file (front matter, headings, paragraphs
// with inline marks, lists, tasks, quotes, tables and code): parsing every block, and
// parsing with the inline marking of every block (the page's drawing before layout),
// against cmark-gfm with tables and strike-through turning the same file into HTML, in the
// same run. Also the preview's first screen (the start parsed, the runs in the window drawn
// and painted) and typing in Split on the page: each keystroke's turn of the main thread
// and the longest turn while the preview follows. Goals: ratio at most 2.0; first screen
// within 250 ms; no main-thread turn above 16 ms while typing.
//
// Prints one line per figure, e.g. "markdown-5mb-parse: quendo 90 ms, cmark-gfm 60 ms, ratio 1.50".

#include "platform/MemoryUse.h"
#include "support/BenchFixtures.h"
#include "tools/markdown/MarkdownBlock.h"
#include "tools/markdown/MarkdownDocument.h"
#include "tools/markdown/MarkdownDrafts.h"
#include "tools/markdown/MarkdownRender.h"
#include "tools/markdown/views/MarkdownEditorFeed.h"
#include "tools/markdown/views/MarkdownPageView.h"
#include "tools/markdown/views/MarkdownView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <time.h>
#include <unistd.h>

namespace {

constexpr qsizetype kBytes = 5'000'000;
constexpr double kRatioGoal = 2.0;
constexpr double kFirstScreenGoalMs = 250;
constexpr double kKeystrokeGoalMs = 16;

QByteArray generate(qsizetype size)
{
    QByteArray out = "---\ntitle: Bench\ntags: [a, b]\n---\n";
    for (int section = 0; out.size() < size; ++section) {
        out += "# Chapter " + QByteArray::number(section) + "\n\n";
        out += "Some *emphasis*, some **strong text**, a `code span`, ~~struck~~ words and a "
               "[link](https://example.com/" + QByteArray::number(section) + ") in a paragraph that runs on\n"
               "over a second line with plain words only, as most prose does.\n\n";
        out += "## Section " + QByteArray::number(section) + "\n\n";
        out += "- first point with **bold**\n- second point\n  - nested point\n- [ ] a task\n- [x] done task\n\n";
        out += "1. one\n2. two with `code`\n3) three\n\n";
        out += "> A quote with *marks* that goes on\n> over two lines.\n\n";
        out += "| Name | Size | Note |\n| --- | ---: | :-: |\n| alpha | 12 | *new* |\n| beta | 7 | old |\n\n";
        out += "```cpp\nint main() {\n    return 0; // **not marked**\n}\n```\n\n";
        out += "Plain paragraph without any marks at all, just words and more words to fill the line.\n\n---\n\n";
    }
    out.truncate(size);
    return out;
}

void report(const char *name, double quendo, const char *peerName, double peer, double ratioGoal)
{
    if (peer > 0)
        std::printf("%s: quendo %.0f ms, %s %.0f ms, ratio %.2f%s\n", name, quendo, peerName, peer, quendo / peer,
                    quendo / peer <= ratioGoal ? "" : " (over the goal)");
    else
        std::printf("%s: quendo %.0f ms, %s not measured\n", name, quendo, peerName);
}

void reportGoal(const char *name, double ms, double goal)
{
    std::printf("%s: quendo %.1f ms, goal %.0f ms%s\n", name, ms, goal, ms <= goal ? "" : " (over the goal)");
}

MarkdownRender::Style style()
{
    MarkdownRender::Style s;
    s.font = QApplication::font();
    s.monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    s.text = Qt::black;
    s.secondary = Qt::gray;
    s.accent = Qt::blue;
    s.box = s.tableBox = s.frame = QColor(0, 0, 0, 20);
    return s;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does: the editor's growing text is then moved by the system, not copied.
    MemoryUse::returnLargeBlocks();
    QApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IOLBF, 0); // each figure shows as soon as it is measured
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    // QUENDO_BENCH_BYTES measures a smaller file, to see how the figures grow.
    const qsizetype size = qEnvironmentVariableIsSet("QUENDO_BENCH_BYTES") ? qEnvironmentVariableIntValue("QUENDO_BENCH_BYTES")
                                                                        : kBytes;
    const QByteArray bytes = generate(size);
    const QString path = dir.filePath(QStringLiteral("bench.md"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    file.close();
    const QString text = QString::fromUtf8(bytes);

    // QUENDO_BENCH_TYPING_ONLY measures only the first screen and the typing.
    const bool typingOnly = qEnvironmentVariableIsSet("QUENDO_BENCH_TYPING_ONLY");
    double peer = -1;
    const QString cmark = QStandardPaths::findExecutable(QStringLiteral("cmark-gfm"));
    if (!cmark.isEmpty() && !typingOnly) {
        peer = BenchFixtures::medianMs(3, [&] {
            QProcess process;
            process.setStandardOutputFile(QProcess::nullDevice());
            process.start(cmark, {QStringLiteral("-e"), QStringLiteral("table"), QStringLiteral("-e"),
                                  QStringLiteral("strikethrough"), path});
            process.waitForFinished(-1);
        });
    }
    QList<MarkdownBlock> blocks;
    if (!typingOnly) {
        const double parse = BenchFixtures::medianMs(3, [&] { blocks = MarkdownBlock::parse(text); });
        report("markdown-5mb-parse", parse, "cmark-gfm", peer, kRatioGoal);
        const double marked = BenchFixtures::medianMs(3, [&] {
            MarkdownRender::QuietDocument document;
            MarkdownRender::build(document, MarkdownBlock::parse(text), style());
        });
        report("markdown-5mb-parse-and-mark", marked, "cmark-gfm", peer, kRatioGoal);
        std::printf("markdown-5mb-blocks: %lld\n", static_cast<long long>(blocks.size()));
    }

    // Bringing the parse up to date after one keystroke in the middle (the preview does it
    // on a worker).
    {
        const MarkdownParse before = MarkdownParse::full(text);
        QString typed = text;
        typed.insert(typed.size() / 2, QLatin1Char('x'));
        const double update = BenchFixtures::medianMs(5, [&] { (void)MarkdownParse::update(before, typed); });
        std::printf("markdown-5mb-update-after-keystroke: quendo %.1f ms (on a worker)\n", update);
    }

    // The first screen: the preview shown with its first blocks drawn, laid out and painted.
    const double firstScreen = BenchFixtures::timedMs([&] {
        MarkdownView view(14);
        view.resize(900, 700);
        view.show();
        view.setMarkdown(text);
        while (view.blocks().isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        (void)view.grab();
    });
    reportGoal("markdown-5mb-first-screen", firstScreen, kFirstScreenGoalMs);

    // Typing in Split on the page: each keystroke's own turn of the main thread (the editor,
    // the draft store, the bar), then the longest turn while the preview catches up (the
    // pause, the parse around the edit on a worker, the runs near the window drawn again).
    MarkdownDrafts drafts;
    auto *document = new MarkdownDocument(QUrl::fromLocalFile(path), std::nullopt, &drafts);
    MarkdownPageView page(document, {});
    page.resize(1400, 800);
    page.show();
    while (document->isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // On a busy machine the wall clock counts other programs' turns too: the main thread's
    // own processor time is reported beside it.
    const auto threadMs = [] {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    };
    // Switching to Split fills the editor a piece per turn: the switch's own turn (the
    // click), the longest turn after it while the editor fills (the first of them shows
    // the page), and how long until the whole text is in.
    auto *editor = page.findChild<QPlainTextEdit *>(QStringLiteral("markdownEditor"));
    auto *feed = editor->findChild<MarkdownEditorFeed *>();
    QElapsedTimer filling;
    filling.start();
    const double toSplitCpuBefore = threadMs();
    const double toSplit = BenchFixtures::timedMs([&] { document->setMode(MarkdownDocument::Mode::split); });
    const double toSplitCpu = threadMs() - toSplitCpuBefore;
    double fillTurn = 0, fillTurnCpu = 0;
    int fillTurns = 0, longFillTurns = 0;
    while (feed->isFilling()) {
        timespec start {};
        clock_gettime(CLOCK_MONOTONIC, &start);
        const double cpu = threadMs();
        fillTurn = std::max(fillTurn, BenchFixtures::timedMs([] { QCoreApplication::processEvents(); }));
        const double turnCpu = threadMs() - cpu;
        fillTurnCpu = std::max(fillTurnCpu, turnCpu);
        ++fillTurns;
        if (qEnvironmentVariableIsSet("QUENDO_BENCH_EACH_TURN"))
            std::printf("fill turn %d: cpu %.1f ms, %d blocks, from %ld.%06ld\n", fillTurns, turnCpu,
                        editor->document()->blockCount(), long(start.tv_sec), long(start.tv_nsec / 1000));
        longFillTurns += turnCpu > kKeystrokeGoalMs ? 1 : 0;
    }
    const double filled = filling.elapsed();
    reportGoal("markdown-5mb-split-switch", toSplit, kKeystrokeGoalMs);
    reportGoal("markdown-5mb-split-switch-cpu", toSplitCpu, kKeystrokeGoalMs);
    reportGoal("markdown-5mb-split-filling-longest-turn", fillTurn, kKeystrokeGoalMs);
    reportGoal("markdown-5mb-split-filling-longest-turn-cpu", fillTurnCpu, kKeystrokeGoalMs);
    std::printf("markdown-5mb-split-filled: quendo %.0f ms (the editor holds the whole text)\n", filled);
    std::printf("markdown-5mb-split-filling-turns: %d, of which %d over %.0f ms of processor time\n", fillTurns,
                longFillTurns, kKeystrokeGoalMs);
    auto *preview = page.findChild<MarkdownView *>(QStringLiteral("markdownPreview"));
    preview->flush();
    QTextCursor caret = editor->textCursor();
    caret.setPosition(editor->document()->characterCount() / 2);
    editor->setTextCursor(caret);
    QList<double> keys, keysCpu;
    double longest = 0, longestCpu = 0;
    for (int k = 0; k < 8; ++k) {
        const double cpuBefore = threadMs();
        keys.append(BenchFixtures::timedMs([&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(editor, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(editor, &release);
        }));
        keysCpu.append(threadMs() - cpuBefore);
        if (qEnvironmentVariableIsSet("QUENDO_BENCH_EACH_KEY"))
            std::printf("key %d: %.1f ms, cpu %.1f ms\n", k, keys.back(), keysCpu.back());
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 400) {
            const double turnCpu = threadMs();
            longest = std::max(longest, BenchFixtures::timedMs([] { QCoreApplication::processEvents(); }));
            longestCpu = std::max(longestCpu, threadMs() - turnCpu);
        }
    }
    std::sort(keys.begin(), keys.end());
    std::sort(keysCpu.begin(), keysCpu.end());
    reportGoal("markdown-5mb-keystroke", keys[keys.size() / 2], kKeystrokeGoalMs);
    reportGoal("markdown-5mb-keystroke-slowest", keys.back(), kKeystrokeGoalMs);
    reportGoal("markdown-5mb-keystroke-cpu", keysCpu[keysCpu.size() / 2], kKeystrokeGoalMs);
    reportGoal("markdown-5mb-keystroke-slowest-cpu", keysCpu.back(), kKeystrokeGoalMs);
    reportGoal("markdown-5mb-split-longest-turn", longest, kKeystrokeGoalMs);
    reportGoal("markdown-5mb-split-longest-turn-cpu", longestCpu, kKeystrokeGoalMs);
    if (!preview->markdown().contains(QStringLiteral("xxxxxxxx")))
        std::printf("markdown-5mb-split: the preview did not follow the typing\n");
    return 0;
}
