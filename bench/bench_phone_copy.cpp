// Copying 200 items (1 GB) from a fake phone (the phone tests' fake daemon, lockdown with its
// TLS step, and file service, in this process) into a folder through the browser's copy,
// against `ifuse` mounting the same fake phone through the same daemon and `cp -r` of the same
// files, each followed by making the copies durable (our copy syncs each file; the peer
// syncs after `cp`). Where FUSE cannot mount here, the line says so and gives no ratio.
// QUENDO_BENCH_PHONE_MB sets the total size.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/phone/FakePhone.h"

#include "platform/Defaults.h"
#include "tools/phone/IPhoneBrowser.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace {

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int n = qgetenv(name).toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

qint64 bytesUnder(const QString &folder)
{
    qint64 total = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        total += file.size();
    return total;
}

// Mounts the fake phone with ifuse; why it could not, when it could not.
std::optional<QString> mountWithIfuse(const QString &mount)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ifuse")).isEmpty())
        return QStringLiteral("ifuse is not installed");
    if (!QFile::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("this machine has no /dev/fuse");
    QProcess ifuse;
    ifuse.start(QStringLiteral("ifuse"), {mount});
    if (!ifuse.waitForFinished(30'000) || ifuse.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(ifuse.readAllStandardError()).simplified().left(120);
        return QStringLiteral("ifuse could not mount the fake phone here (FUSE: %1)").arg(said.isEmpty() ? QStringLiteral("no answer") : said);
    }
    if (!QFile::exists(mount + QStringLiteral("/DCIM"))) {
        QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), mount});
        return QStringLiteral("ifuse mounted nothing readable here");
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int items = 200;
    const qint64 each = qint64(envInt("QUENDO_BENCH_PHONE_MB", 1000)) * 1'000'000 / items;
    const double megabytes = double(each) * items / 1e6;
    const QString size = QStringLiteral("%1 items, %2 MB").arg(items).arg(megabytes, 0, 'f', 0);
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
        BenchReport::skipped(QStringLiteral("phone-copy"), QStringLiteral("the fake phone was not seen"));
        return 1;
    }
    const QString id = browser.phones().constFirst().id;
    browser.open(id);
    if (!BenchFixtures::waitFor([&] { return browser.phones().constFirst().state == IPhoneBrowser::Phone::State::ready; }, 60'000)) {
        BenchReport::skipped(QStringLiteral("phone-copy"), QStringLiteral("the fake phone's catalogue was not read"));
        return 1;
    }
    const QString into = dir.path() + "/copies";
    QDir().mkpath(into);
    std::optional<IPhoneBrowser::CopyResult> result;
    const double ours = BenchFixtures::timedMs([&] {
        browser.copy(browser.items(id), id, into, [&](const IPhoneBrowser::CopyResult &r) { result = r; });
        BenchFixtures::waitFor([&] { return result.has_value(); }, 900'000);
    });
    if (!result || result->copied.size() != items || bytesUnder(into) != each * items) {
        BenchReport::skipped(QStringLiteral("phone-copy"), QStringLiteral("our copy did not copy every item"));
        return 1;
    }

    // The peer: the same files of the same fake phone, mounted by ifuse and copied by cp.
    const QString mount = dir.path() + "/mount";
    const QString peerInto = dir.path() + "/peer";
    QDir().mkpath(mount);
    QDir().mkpath(peerInto);
    if (const std::optional<QString> why = mountWithIfuse(mount)) {
        BenchReport::against(QStringLiteral("phone-copy"), megabytes / (ours / 1000), 100, QStringLiteral("MB/s"),
                             *why + QStringLiteral("; ") + size);
        return 0;
    }
    const double theirs = BenchFixtures::timedMs([&] {
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), mount + "/DCIM/100APPLE/.", peerInto});
        QProcess::execute(QStringLiteral("sync"), {QStringLiteral("-f"), peerInto});
    });
    QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), mount});
    if (bytesUnder(peerInto) != each * items) {
        BenchReport::against(QStringLiteral("phone-copy"), megabytes / (ours / 1000), 100, QStringLiteral("MB/s"),
                             QStringLiteral("ifuse + cp did not copy every file; ") + size);
        return 0;
    }
    BenchReport::Figure figure;
    figure.name = QStringLiteral("phone-copy");
    figure.ours = ours;
    figure.peerName = QStringLiteral("ifuse + cp + sync");
    figure.peer = theirs;
    figure.goalRatio = 1.0;
    figure.note = size + QStringLiteral(", the same fake phone through the same daemon");
    BenchReport::report(figure);
    return 0;
}
