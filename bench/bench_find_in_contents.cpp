// Find in contents over a folder of 50,000 text files, a word that about one file in a
// hundred holds, against `grep -rIli` on the same folder in the same run: both read every
// file to the end of the folder (grep in the C locale, its fastest for an ASCII word), and the
// files each found are compared. Goal: ratio below 0.5.
#include "browser/search/ContentScan.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <random>

namespace {

constexpr int kFiles = 50000;
constexpr int kFilesPerFolder = 500;
constexpr int kRuns = 5;

const char *const kFiller[] = {"the", "quarterly", "numbers", "were", "sent", "to", "accounts", "on", "monday",
                               "with", "a", "note", "about", "travel", "costs", "and", "the", "new", "office"};

// Folders of text files of 1 to 8 KiB; one in a hundred holds the word "zanzibar".
void makeFolder(const QString &root)
{
    std::mt19937 random(7);
    for (int i = 0; i < kFiles; ++i) {
        const QString folder = root + QStringLiteral("/part%1").arg(i / kFilesPerFolder);
        if (i % kFilesPerFolder == 0)
            QDir().mkpath(folder);
        QByteArray text;
        const int size = 1024 + int(random() % 7168);
        while (text.size() < size) {
            text += kFiller[random() % std::size(kFiller)];
            text += (random() % 12 == 0) ? '\n' : ' ';
        }
        if (i % 100 == 37)
            text.insert(text.size() / 2, " Zanzibar ");
        QFile file(folder + QStringLiteral("/note %1.txt").arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("find-in-contents"), QStringLiteral("no temporary folder"));
        return 1;
    }
    const QString root = dir.path() + QStringLiteral("/folder");
    makeFolder(root);

    ContentScan::Options options;
    options.root = root;
    options.home = dir.path();
    options.words = {QStringLiteral("zanzibar")};
    options.limit = kFiles;
    int found = 0;
    ContentScan::run(options); // warm the page cache for both
    const double ours = BenchFixtures::medianMs(kRuns, [&] { found = int(ContentScan::run(options).hits.size()); });

    const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
    if (grep.isEmpty()) {
        BenchReport::shown(QStringLiteral("find-in-contents"), ours, QStringLiteral("ms"),
                           QStringLiteral("no peer: grep not found, so its goal ratio cannot be judged; %1 files found of %2")
                               .arg(found)
                               .arg(kFiles));
        return 0;
    }
    const QStringList arguments{QStringLiteral("-rIli"), QStringLiteral("zanzibar"), root};
    BenchFixtures::PeerRun peer;
    const double peerMs = BenchFixtures::medianMs(
        kRuns, [&] { peer = BenchFixtures::runPeerOutput(grep, arguments, {QStringLiteral("LC_ALL=C")}); });
    BenchReport::ratio(QStringLiteral("find-in-contents"), ours, QStringLiteral("grep -rIli"), peerMs, 0.5, QStringLiteral("ms"),
                       QStringLiteral("%1 files found of %2, grep %3; median of %4")
                           .arg(found)
                           .arg(kFiles)
                           .arg(peer.output.count('\n'))
                           .arg(kRuns));
    return 0;
}
