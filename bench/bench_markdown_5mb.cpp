// The Markdown page on a generated 5,000,000-byte file (front matter, headings, paragraphs
// with inline marks, lists, tasks, quotes, tables and code): parsing every block, and
// parsing with the inline marking of every block (the page's drawing before layout),
// against cmark-gfm with tables and strike-through turning the same file into HTML, in the
// same run. Also the page's first screen (document drawn and the top laid out) and one
// keystroke in Split on the main thread (the editor's text handed to the draft store; the
// preview and the outline wait for a pause in typing). Goals: ratio at most 2.0; first
// screen within 250 ms; a keystroke within 16 ms.
//
// Prints one line per figure, e.g. "markdown-5mb-parse: quendo 90 ms, cmark-gfm 60 ms, ratio 1.50".

#include "support/BenchFixtures.h"
#include "tools/markdown/MarkdownBlock.h"
#include "tools/markdown/MarkdownDocument.h"
#include "tools/markdown/MarkdownDrafts.h"
#include "tools/markdown/MarkdownRender.h"
#include "tools/markdown/views/MarkdownView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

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

    double peer = -1;
    const QString cmark = QStandardPaths::findExecutable(QStringLiteral("cmark-gfm"));
    if (!cmark.isEmpty()) {
        peer = BenchFixtures::medianMs(3, [&] {
            QProcess process;
            process.setStandardOutputFile(QProcess::nullDevice());
            process.start(cmark, {QStringLiteral("-e"), QStringLiteral("table"), QStringLiteral("-e"),
                                  QStringLiteral("strikethrough"), path});
            process.waitForFinished(-1);
        });
    }
    QList<MarkdownBlock> blocks;
    const double parse = BenchFixtures::medianMs(3, [&] { blocks = MarkdownBlock::parse(text); });
    report("markdown-5mb-parse", parse, "cmark-gfm", peer, kRatioGoal);
    const double marked = BenchFixtures::medianMs(3, [&] {
        MarkdownRender::QuietDocument document;
        MarkdownRender::build(document, MarkdownBlock::parse(text), style());
    });
    report("markdown-5mb-parse-and-mark", marked, "cmark-gfm", peer, kRatioGoal);
    std::printf("markdown-5mb-blocks: %lld\n", static_cast<long long>(blocks.size()));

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

    // One keystroke in Split: the editor changes and its text goes to the draft store.
    MarkdownDrafts drafts;
    MarkdownDocument document(QUrl::fromLocalFile(path), std::nullopt, &drafts);
    while (document.isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QPlainTextEdit editor;
    editor.setPlainText(text);
    editor.resize(600, 700);
    editor.show();
    QCoreApplication::processEvents();
    const double keystroke = BenchFixtures::medianMs(5, [&] {
        editor.textCursor().insertText(QStringLiteral("x"));
        document.setText(editor.toPlainText());
    });
    reportGoal("markdown-5mb-keystroke", keystroke, kKeystrokeGoalMs);
    return 0;
}
