// How long Peek holds the window on a text file whose first 2 MB is one line without a
// break chance (a hex dump): from the file being handed to Peek's stage to its text drawn,
// and from closing it to the stage being empty, both on the main thread (offscreen). The
// peer is the same stage on 2 MB of ordinary text in 80-column lines, measured in the same
// run: a line without breaks should cost no more than text a reader expects to open at
// once. That is our own program on other text, no peer: each figure stands against its
// goal, 300 ms, with the 80-column figure beside it.

#include "browser/model/DirectoryModel.h"
#include "browser/preview/views/PeekStage.h"
#include "platform/FileItem.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr qint64 kBytes = 2 * 1024 * 1024;
constexpr double kGoalMs = 300;

struct Timings {
    double openMs = -1;
    double closeMs = -1;
};

QString write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return path;
}

Timings peek(const QString &path)
{
    PeekStage stage;
    stage.resize(900, 640);
    stage.show();
    QCoreApplication::processEvents();
    bool loaded = false;
    QObject::connect(&stage, &PeekStage::loaded, &stage, [&loaded] { loaded = true; });
    QElapsedTimer timer;
    timer.start();
    stage.setItem(FileItem::fromPath(path));
    while (!loaded) {
        if (timer.elapsed() > 600000)
            return {};
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
    (void)stage.grab(); // the text laid out and drawn
    Timings timings;
    timings.openMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    stage.clear();
    QCoreApplication::processEvents();
    timings.closeMs = double(timer.nsecsElapsed()) / 1e6;
    return timings;
}

void report(const char *name, double quendo, double eighty)
{
    BenchReport::against(QString::fromLatin1(name), quendo, kGoalMs, QStringLiteral("ms"),
                         QStringLiteral("no peer; 2 MB of 80-column text takes %1 ms").arg(eighty, 0, 'f', 0));
}

}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 2;
    }
    QByteArray hex;
    hex.reserve(kBytes);
    for (quint32 i = 0; hex.size() < kBytes; ++i)
        hex += QByteArray::number(i * 2654435761u, 16);
    hex.truncate(kBytes);
    QByteArray lines;
    lines.reserve(kBytes);
    while (lines.size() < kBytes)
        lines += "The quick brown fox jumps over the lazy dog, and the dog reads on to the end.\n";
    lines.truncate(kBytes);
    const QString dump = write(dir.filePath(QStringLiteral("dump.txt")), hex);
    const QString text = write(dir.filePath(QStringLiteral("text.txt")), lines);

    const Timings peer = peek(text);
    const Timings line = peek(dump);
    report("peek-2mb-line-open", line.openMs, peer.openMs);
    report("peek-2mb-line-close", line.closeMs, peer.closeMs);
    return 0;
}
