// The share hand-off: from starting `quendo-share URL` to the scheme handler holding the link,
// against `xdg-open 'quendo://save?url=…'` of the same link, in the same run (quendo-share
// runs that same xdg-open: goal, it adds at most a tenth). The handler is a fixture entry
// under temporary XDG folders that records its argument (a running Quendo's own intake is
// not started here). A link too long for a command line goes over the running program's
// socket: a listener in this process takes it (no peer can; goal 250 ms).
#include "platform/SingleInstance.h"
#include "support/BenchReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

// Tries the benchmark's own folder, then its parent, then its grandparent: from /b/bench it looks
// in /b/bench, /b and /. An empty result means the program was in none of them.
QString findShare()
{
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 3; ++up) {
        if (QFileInfo(dir.filePath(QStringLiteral("quendo-share"))).isExecutable())
            return dir.filePath(QStringLiteral("quendo-share"));
        dir.cdUp();
    }
    return {};
}

// Takes a copy, so sorting leaves the caller's list in the order of its runs. For 15 values it
// returns the eighth, for 5 the third, and 0 for an empty list.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString share = findShare();
    if (share.isEmpty() || !QFile::exists(QStringLiteral("/usr/bin/xdg-open"))) {
        BenchReport::skipped(QStringLiteral("share-handoff"), QStringLiteral("quendo-share or xdg-open is missing"));
        return 1;
    }
    QTemporaryDir dir;
    const QString received = dir.filePath(QStringLiteral("received"));
    QDir().mkpath(dir.filePath(QStringLiteral("data/applications")));
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    QFile script(dir.filePath(QStringLiteral("record.sh")));
    script.open(QIODevice::WriteOnly);
    // The redirection creates `received` even before anything is printed, and that file's
    // existence is what `timed` takes as proof of delivery.
    script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + received.toUtf8() + "'\n");
    // Closing writes out the buffered text, and Linux refuses to execute a file that is still open
    // for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile entry(dir.filePath(QStringLiteral("data/applications/quendo-fixture.desktop")));
    entry.open(QIODevice::WriteOnly);
    // `%u` is replaced by the link, which reaches the script as `$1`.
    entry.write("[Desktop Entry]\nType=Application\nName=Fixture\nExec=" + script.fileName().toUtf8() + " %u\n");
    entry.close();
    QFile mimeapps(dir.filePath(QStringLiteral("config/mimeapps.list")));
    mimeapps.open(QIODevice::WriteOnly);
    // The value must be the entry's file name under data/applications, or the scheme has no
    // handler.
    mimeapps.write("[Default Applications]\nx-scheme-handler/quendo=quendo-fixture.desktop\n");
    mimeapps.close();
    // Starts empty instead of from the system's environment, so the user's own handlers and
    // desktop settings cannot take the link. The XDG search folders inserted below point at the
    // fixture's folders too, which keeps system-wide entries out.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":bench"));
    // Should xdg-open fall back to a browser, /bin/false ends without recording anything: the run
    // counts as not received and no real browser opens.
    env.insert(QStringLiteral("BROWSER"), QStringLiteral("/bin/false"));

    const QString link = QStringLiteral("https://x.y/a%20b?c=1&d=2+3#f");
    // The whole link is escaped so that it stays one value of `url`: its `&` becomes %26, its `#`
    // %23, its `+` %2B and its `%20` %2520. Left as they are, the `&` would start a second
    // parameter.
    const QString direct = QStringLiteral("quendo://save?url=") + QString::fromLatin1(QUrl::toPercentEncoding(link));
    auto timed = [&](const QString &program, const QStringList &args) {
        // A file left by the run before would make a failed hand-off look delivered.
        QFile::remove(received);
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, args);
        process.waitForFinished(-1);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // The clock stops when the program exits, and the file must be there by then; -1 marks a
        // run that delivered nothing.
        return QFile::exists(received) ? ms : -1.0;
    };
    QList<double> ours, theirs;
    for (int i = 0; i < 15; ++i) {
        // The two take turns, so a change in the machine's load falls on both.
        ours << timed(share, {link});
        theirs << timed(QStringLiteral("/usr/bin/xdg-open"), {direct});
    }
    // One lost link voids the comparison, because a -1 would sort to the front and pull the median
    // down.
    if (std::count(ours.begin(), ours.end(), -1.0) || std::count(theirs.begin(), theirs.end(), -1.0)) {
        BenchReport::skipped(QStringLiteral("share-handoff"), QStringLiteral("the handler did not receive the link"));
        return 1;
    }
    BenchReport::ratio(QStringLiteral("share-handoff"), median(ours), QStringLiteral("xdg-open"), median(theirs), 1.1,
                       QStringLiteral("ms"), QStringLiteral("medians of 15, warm"));

    // A link of 200,000 characters, on standard input (no argument holds it), handed to a
    // running program over its socket.
    const QString runtime = dir.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Listens in the same folder that the child is given as XDG_RUNTIME_DIR, so both sides look
    // for the socket in one place.
    SingleInstance program(runtime);
    if (!program.listen()) {
        BenchReport::skipped(QStringLiteral("share-handoff-long-link"), program.errorString());
        return 0;
    }
    // 200,012 characters with the prefix, beyond the 131,072 bytes Linux allows for a single
    // argument.
    const QString longLink = QStringLiteral("https://x.y/") + QString(200'000, u'a');
    QList<double> long_;
    for (int i = 0; i < 5; ++i) {
        int taken = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&program, &SingleInstance::argumentsReceived, [&taken] { ++taken; });
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(share, {QStringLiteral("-")}); // no argument can hold it: standard input
        process.write(longLink.toUtf8() + '\n');
        // Ends the child's standard input once the pending text is written, so a reader waiting
        // for the end of input is not left hanging.
        process.closeWriteChannel();
        // Both ends have to finish: the child has exited and the link has arrived. The listener
        // lives on this thread and needs its events handled, so a blocking waitForFinished would
        // keep it from taking the link. A run is given up after 20 seconds.
        while (process.state() != QProcess::NotRunning || taken == 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (timer.elapsed() > 20'000)
                break;
        }
        // The slot holds a reference to this round's `taken`, so it must be gone before the round
        // ends, on the failing path as well.
        QObject::disconnect(counting);
        if (taken == 0 || process.exitCode() != 0) {
            BenchReport::skipped(QStringLiteral("share-handoff-long-link"), QStringLiteral("the program did not take it"));
            return 1;
        }
        long_ << double(timer.nsecsElapsed()) / 1e6;
    }
    BenchReport::against(QStringLiteral("share-handoff-long-link"), median(long_), 250, QStringLiteral("ms"),
                         QStringLiteral("200,000 characters over the running program's socket; no command line takes it"));
    return 0;
}
