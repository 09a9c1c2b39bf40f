// Two hung FUSE mounts in a folder being visited, on two cores: how late the window's event
// loop answers at worst while one window goes into the folder, into a mount whose reads hang
// (thumbnails and a folder size that never come) and into one where every call hangs, and a
// second window browses its own folders, back and forth, fourteen times. Goal: 100 ms.
// Needs /dev/fuse and a mount namespace of its own (root, or a user namespace); says skipped
// otherwise. The mounts are made with the small file system stall_fs, whose calls wait on a
// gate file until the run ends.
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "app/ContentState.h"
#include "browser/model/DirectoryModel.h"
#include "platform/WorkerPools.h"
#include "settings/AppSettings.h"
#include "support/BenchReport.h"
#include "support/EventLoopProbe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#ifndef QUENDO_STALL_FS
#define QUENDO_STALL_FS ""
#endif

namespace {

constexpr double kGoalMs = 100;
constexpr int kBeatMs = 10;
constexpr int kVisits = 14;
// A step waits this long for what it expects; a mount that never mounts ends the run.
constexpr int kStepMs = 20000;

bool writeFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// A mount namespace of the process's own, entered while it has one thread; the reason when
// there is none.
QString enterMountNamespace()
{
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    if (user == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        writeFile("/proc/self/setgroups", "deny");
        if (!writeFile("/proc/self/uid_map", "0 " + QByteArray::number(user) + " 1\n")
            || !writeFile("/proc/self/gid_map", "0 " + QByteArray::number(group) + " 1\n"))
            return QStringLiteral("no user namespace");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

// The process on two cores, as the machine of the issue: the pools size themselves by it.
void useTwoCores()
{
    cpu_set_t all;
    if (::sched_getaffinity(0, sizeof all, &all) != 0)
        return;
    cpu_set_t two;
    CPU_ZERO(&two);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    }
    ::sched_setaffinity(0, sizeof two, &two);
}

bool isMounted(const QString &point)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    const QByteArray field = QByteArray(" ") + point.toUtf8() + QByteArray(" ");
    return table.open(QIODevice::ReadOnly) && table.readAll().contains(field);
}

bool waitFor(const std::function<bool()> &condition, int ms = kStepMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool lists(DirectoryModel *pane, const QString &folder)
{
    return pane->currentFolder() == folder && pane->state().isLoaded();
}

}

int main(int argc, char **argv)
{
    const QString noNamespace = enterMountNamespace();
    useTwoCores();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/home");
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, QFile::encodeName(qstrcmp(variable, "HOME") == 0
                                                ? home
                                                : home + QStringLiteral("/.") + QString::fromLatin1(variable).toLower()));
    QApplication app(argc, argv);
    const QString name = QStringLiteral("dead-mounts-answer");
    const QString stallFs = QString::fromUtf8(QUENDO_STALL_FS);
    if (!noNamespace.isEmpty()) {
        BenchReport::skipped(name, QStringLiteral("no mount namespace here (%1)").arg(noNamespace));
        return 0;
    }
    if (stallFs.isEmpty() || !QFile::exists(stallFs) || !QFile::exists(QStringLiteral("/dev/fuse"))) {
        BenchReport::skipped(name, QStringLiteral("no FUSE here (libfuse3 headers or /dev/fuse missing)"));
        return 0;
    }
    const QString mounts = home + QStringLiteral("/Mounts");
    const QString hung = mounts + QStringLiteral("/h1");   // every call waits
    const QString reads = mounts + QStringLiteral("/r1");  // listings answer, reads wait
    const QString documents = home + QStringLiteral("/Documents");
    for (const QString &folder : QStringList{hung, reads, mounts + QStringLiteral("/Other"), documents + QStringLiteral("/Projects")})
        QDir().mkpath(folder);
    for (int i = 0; i < 200; ++i) {
        QFile file(documents + QStringLiteral("/note %1.txt").arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write("answers");
    }
    const QString gate = dir.path() + QStringLiteral("/gate");
    std::vector<std::unique_ptr<QProcess>> fileSystems;
    for (const auto &[point, mode] : {std::pair{hung, "all"}, std::pair{reads, "read"}}) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(stallFs, {point, QStringLiteral("--gate=") + gate, QStringLiteral("--mode=") + QLatin1String(mode),
                                 QStringLiteral("-f")});
        fileSystems.push_back(std::move(process));
    }
    const auto endMounts = [&] {
        QFile open(gate);
        (void)open.open(QIODevice::WriteOnly); // every waiting call answers
        WorkerPools::drainAll(10000);
        for (const QString &point : {hung, reads})
            ::umount2(QFile::encodeName(point).constData(), MNT_DETACH);
        for (auto &process : fileSystems) {
            process->terminate();
            process->waitForFinished(5000);
        }
    };
    if (!waitFor([&] { return isMounted(hung) && isMounted(reads); })) {
        endMounts();
        BenchReport::skipped(name, QStringLiteral("the FUSE mounts did not come up"));
        return 0;
    }

    registerBrowserParts();
    MainWindow visiting(AppSettings::shared(), mounts);
    MainWindow other(AppSettings::shared(), documents);
    for (MainWindow *window : {&visiting, &other}) {
        window->resize(1280, 800);
        window->show();
    }
    DirectoryModel *pane = visiting.state().active();
    DirectoryModel *elsewhere = other.state().active();
    bool ok = waitFor([&] { return lists(elsewhere, documents); });

    const EventLoopProbe probe(kBeatMs);
    QElapsedTimer run;
    run.start();
    pane->navigate(reads); // listed, but its picture and folder size never come
    ok = ok && waitFor([&] { return lists(pane, reads); });
    pane->navigate(hung); // never listed: the pane waits, with Stop
    ok = ok && waitFor([&] { return pane->state().kind == LoadState::Kind::waiting; });
    for (int visit = 0; ok && visit < kVisits; ++visit) {
        elsewhere->navigate(visit % 2 ? mounts : documents + QStringLiteral("/Projects"));
        ok = waitFor([&] { return elsewhere->state().isLoaded(); });
        elsewhere->goBack();
        ok = ok && waitFor([&] { return lists(elsewhere, documents); });
    }
    const double latest = probe.latest();
    const qint64 took = run.elapsed();
    endMounts();
    if (!ok) {
        BenchReport::skipped(name, QStringLiteral("a pane never showed what it should (the run went wrong)"));
        return 1;
    }
    BenchReport::against(name, latest, kGoalMs, QStringLiteral("ms"),
                         QStringLiteral("worst event-loop lateness over %1 ms: a pane in two hung FUSE mounts, "
                                        "another window browsing %2 times, two cores")
                             .arg(took)
                             .arg(kVisits));
    return 0;
}
