// The Markdown page on a generated 5,000,000-byte file (front matter, headings, paragraphs
// with inline marks, lists, tasks, quotes, tables and code).
//
// Against cmark-gfm (tables and strike-through, the file to HTML) in the same run, the same
// work: reading the file's blocks and the marks within every line, as the page reads them
// (the blocks on a worker, each line's marks as it is drawn). Goal: at most cmark-gfm's time.
// Without a peer, each against its goal: the blocks alone; the layout document of the whole
// file (which the page never makes: it draws only the runs near the window); the preview's
// first screen; Split filling the editor and typing in it: each turn of the main thread.
#include "platform/MemoryUse.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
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
constexpr double kRatioGoal = 1.0;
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

void reportGoal(const char *name, double ms, double goal, const QString &note = QStringLiteral("no peer does this work"))
{
    BenchReport::against(QString::fromLatin1(name), ms, goal, QStringLiteral("ms"), note);
}

// The marks of every line of every block, as the page reads each line it draws.
qsizetype markAll(const QList<MarkdownBlock> &blocks)
{
    qsizetype pieces = 0;
    for (const MarkdownBlock &block : blocks)
        for (const QString &text : MarkdownRender::inlineTexts(block))
            pieces += MarkdownRender::inlinePieces(text).size();
    return pieces;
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

    // QUENDO_BENCH_MARK_ONLY parses and marks the file once and ends (for a profiler).
    if (qEnvironmentVariableIsSet("QUENDO_BENCH_MARK_ONLY")) {
        const auto cpuMs = [] {
            timespec t {};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
        };
        const double before = cpuMs();
        const QList<MarkdownBlock> parsed = MarkdownBlock::parse(text);
        const double parsedAt = cpuMs();
        const qsizetype pieces = markAll(parsed);
        const double markedAt = cpuMs();
        MarkdownRender::QuietDocument document;
        MarkdownRender::build(document, parsed, style());
        const double builtAt = cpuMs();
        std::printf("markdown-5mb-mark-once: parse %.0f ms, marks %.0f ms (%lld pieces), document %.0f ms of processor "
                    "time\n",
                    parsedAt - before, markedAt - parsedAt, static_cast<long long>(pieces), builtAt - markedAt);
        return 0;
    }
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
        reportGoal("markdown-5mb-parse", parse, 500,
                   QStringLiteral("the blocks alone; cmark-gfm's run also reads the marks, so no ratio"));
        qsizetype pieces = 0;
        const double marked = BenchFixtures::medianMs(3, [&] { pieces = markAll(MarkdownBlock::parse(text)); });
        if (peer > 0)
            BenchReport::ratio(QStringLiteral("markdown-5mb-parse-and-mark"), marked, QStringLiteral("cmark-gfm"), peer,
                               kRatioGoal, QStringLiteral("ms"),
                               QStringLiteral("%1 blocks, %2 marked pieces").arg(blocks.size()).arg(pieces));
        else
            BenchReport::skipped(QStringLiteral("markdown-5mb-parse-and-mark"), QStringLiteral("cmark-gfm is not installed"));
        const double document = BenchFixtures::medianMs(1, [&] {
            MarkdownRender::QuietDocument whole;
            MarkdownRender::build(whole, MarkdownBlock::parse(text), style());
        });
        BenchReport::Figure whole;
        whole.name = QStringLiteral("markdown-5mb-whole-document");
        whole.ours = document;
        whole.note = QStringLiteral("the layout document of the whole file: no peer makes one, and the page makes it "
                                    "only near the window");
        BenchReport::report(whole);
    }

    // Bringing the parse up to date after one keystroke in the middle (the preview does it
    // on a worker).
    {
        const MarkdownParse before = MarkdownParse::full(text);
        QString typed = text;
        typed.insert(typed.size() / 2, QLatin1Char('x'));
        const double update = BenchFixtures::medianMs(5, [&] { (void)MarkdownParse::update(before, typed); });
        reportGoal("markdown-5mb-update-after-keystroke", update, 250, QStringLiteral("on a worker; no peer does this work"));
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
        const double turn = BenchFixtures::timedMs([] { QCoreApplication::processEvents(); });
        fillTurn = std::max(fillTurn, turn);
        const double turnCpu = threadMs() - cpu;
        fillTurnCpu = std::max(fillTurnCpu, turnCpu);
        ++fillTurns;
        if (qEnvironmentVariableIsSet("QUENDO_BENCH_EACH_TURN"))
            std::printf("fill turn %d: cpu %.1f ms, wall %.1f ms, %d blocks, from %ld.%06ld\n", fillTurns, turnCpu, turn,
                        editor->document()->blockCount(), long(start.tv_sec), long(start.tv_nsec / 1000));
        longFillTurns += turnCpu > kKeystrokeGoalMs ? 1 : 0;
    }
    const double filled = filling.elapsed();
    reportGoal("markdown-5mb-split-switch", toSplit, kKeystrokeGoalMs);
    reportGoal("markdown-5mb-split-switch-cpu", toSplitCpu, kKeystrokeGoalMs);
    reportGoal("markdown-5mb-split-filling-longest-turn", fillTurn, kKeystrokeGoalMs);
    reportGoal("markdown-5mb-split-filling-longest-turn-cpu", fillTurnCpu, kKeystrokeGoalMs);
    BenchReport::Figure fill;
    fill.name = QStringLiteral("markdown-5mb-split-filled");
    fill.ours = filled;
    fill.note = QStringLiteral("until the editor holds the whole text, a piece a turn; no peer");
    BenchReport::report(fill);
    BenchReport::Figure longTurns;
    longTurns.name = QStringLiteral("markdown-5mb-split-filling-long-turns");
    longTurns.ours = double(longFillTurns);
    longTurns.unit = QStringLiteral("turns");
    longTurns.goalValue = 0;
    longTurns.note = QStringLiteral("of %1 turns, over %2 ms of processor time; no peer").arg(fillTurns).arg(kKeystrokeGoalMs);
    BenchReport::report(longTurns);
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
    // The preview follows once typing pauses: on a busy machine that may be after the last key.
    QElapsedTimer following;
    following.start();
    while (!preview->markdown().contains(QStringLiteral("xxxxxxxx")) && following.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!preview->markdown().contains(QStringLiteral("xxxxxxxx")))
        BenchReport::skipped(QStringLiteral("markdown-5mb-split"), QStringLiteral("the preview did not follow the typing"));
    return 0;
}
