// Copying 200 items (1 GB) from a fake phone (the phone tests' fake multiplexer, lockdown
// and file service, in this process) into a folder through the browser's copy. `ifuse`
// and `cp` over the same fake are the peers where they can mount it; otherwise they are
// printed as skipped, with a plain `cp` of the same files between two local folders as
// the disk's own figure. QUENDO_BENCH_PHONE_MB sets the total size.
#include "support/BenchFixtures.h"
#include "tools/phone/FakePhone.h"

#include "platform/Defaults.h"
#include "tools/phone/IPhoneBrowser.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <optional>

namespace {
int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int n = qgetenv(name).toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int items = 200;
    const qint64 each = qint64(envInt("QUENDO_BENCH_PHONE_MB", 1000)) * 1'000'000 / items;
    QTemporaryDir dir(BenchFixtures::cacheBase());

    FakePhone fake;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QByteArray bytes(each, 'j');
    for (int i = 0; i < items; ++i) {
        bytes[0] = char(i); // no two alike
        fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')), {bytes, now - i * 60});
    }
    fake.attach(FakePhone::Device());

    Defaults defaults(dir.path() + "/defaults.json");
    IPhoneBrowser browser(defaults);
    browser.start();
    if (!BenchFixtures::waitFor([&] { return !browser.phones().isEmpty(); }, 10'000)) {
        std::printf("phone-copy: the fake phone was not seen\n");
        return 1;
    }
    const QString id = browser.phones().constFirst().id;
    browser.open(id);
    if (!BenchFixtures::waitFor([&] { return browser.phones().constFirst().state == IPhoneBrowser::Phone::State::ready; }, 60'000)) {
        std::printf("phone-copy: the catalogue was not read\n");
        return 1;
    }
    const QString into = dir.path() + "/copies";
    QDir().mkpath(into);
    std::optional<IPhoneBrowser::CopyResult> result;
    QElapsedTimer timer;
    timer.start();
    browser.copy(browser.items(id), id, into, [&](const IPhoneBrowser::CopyResult &r) { result = r; });
    if (!BenchFixtures::waitFor([&] { return result.has_value(); }, 600'000)) {
        std::printf("phone-copy: the copy did not end\n");
        return 1;
    }
    const double ours = timer.nsecsElapsed() / 1e6;
    const double megabytes = double(each) * items / 1e6;
    std::printf("phone-copy: %lld of %d items (%.0f MB) copied in %.0f ms (%.0f MB/s), %lld failed\n",
                qlonglong(result->copied.size()), items, megabytes, ours, megabytes / (ours / 1000), qlonglong(result->failed.size()));

    // The peers: ifuse mounts the phone through the same daemon when it can.
    if (QStandardPaths::findExecutable(QStringLiteral("ifuse")).isEmpty())
        std::printf("phone-copy: ifuse + cp skipped (ifuse is not installed)\n");
    else if (!QFile::exists(QStringLiteral("/dev/fuse")))
        std::printf("phone-copy: ifuse + cp skipped (no /dev/fuse)\n");
    else {
        const QString mount = dir.path() + "/mount";
        QDir().mkpath(mount);
        if (BenchFixtures::runPeer(QStringLiteral("ifuse"), {mount}) < 0 || !QFile::exists(mount + "/DCIM")) {
            std::printf("phone-copy: ifuse + cp skipped (ifuse could not mount the fake phone)\n");
        } else {
            QDir().mkpath(dir.path() + "/peer");
            const double theirs = BenchFixtures::runPeer(QStringLiteral("cp"), {QStringLiteral("-r"), mount + "/DCIM", dir.path() + "/peer"});
            BenchFixtures::runPeer(QStringLiteral("fusermount"), {QStringLiteral("-u"), mount});
            std::printf("phone-copy: ifuse + cp %.0f ms; ours / theirs %.2f (goal at most 1.0)\n", theirs, ours / theirs);
        }
    }
    // The disk's own figure: the copies copied again between two local folders.
    QDir().mkpath(dir.path() + "/local");
    const double local = BenchFixtures::runPeer(QStringLiteral("cp"), {QStringLiteral("-r"), into, dir.path() + "/local"});
    std::printf("phone-copy: for scale, cp of the same files between local folders %.0f ms\n", local);
    return 0;
}
