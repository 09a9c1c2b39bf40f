// Smart Clean's walk and duplicate search over a generated tree (about 100,000 files and
// 5 GB: sets of 2 to 5 copies, equal sizes with other contents, files equal at both 64 KiB
// ends but not in the middle, hard links, many files under 1 MB, and places Smart Clean leaves
// out: a dependency folder, a bundle, a cache and a hidden folder, each holding copies) against
// jdupes and rmlint (JSON only; its script is never run) in the same run, warm. The peers do
// the same work: the same size floor (1,000,000 bytes: `jdupes -X size+=:1000000`, `rmlint
// --size 1000000`), no hidden files, and the same folders, the left-out places not among them.
// The sets found are compared: one inode per member.
// Goals: the same sets as both peers, in less time than the faster one.
#include "bench_clean_support.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/clean/Duplicates.h"
#include "tools/clean/FactsWalk.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

constexpr int kDefaultFiles = 100000;
constexpr qint64 kDefaultBytes = 5'000'000'000LL;
constexpr int kRuns = 3;

using Sets = std::set<std::vector<quint64>>;

// A path of each inode seen in a set, to name the sets one side finds and the other misses.
std::map<quint64, QString> &pathOfInode()
{
    static std::map<quint64, QString> paths;
    return paths;
}

quint64 inodeOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}

qint64 sizeOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_size) : -1;
}

// A set as the comparison sees it: the distinct inodes of its members of 1,000,000 bytes or
// more; none when fewer than two are left.
void addSet(Sets &sets, const QStringList &paths)
{
    std::set<quint64> inodes;
    for (const QString &path : paths)
        if (sizeOf(path) >= 1'000'000) {
            const quint64 inode = inodeOf(path);
            inodes.insert(inode);
            pathOfInode().try_emplace(inode, path);
        }
    if (inodes.size() >= 2)
        sets.insert(std::vector<quint64>(inodes.begin(), inodes.end()));
}

quint64 nextRandom(quint64 &state)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// Contents number `content` of `bytes` bytes; `middle` changes one byte in its middle.
void writeContents(const QByteArray &path, qint64 bytes, quint64 content, bool middle)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    std::vector<quint64> block(1 << 17); // 1 MiB
    quint64 state = content * 0x9E3779B97F4A7C15ULL + 1;
    qint64 written = 0;
    while (written < bytes) {
        for (quint64 &word : block)
            word = nextRandom(state);
        const qint64 chunk = std::min<qint64>(bytes - written, qint64(block.size() * sizeof(quint64)));
        if (middle && written <= bytes / 2 && bytes / 2 < written + chunk)
            reinterpret_cast<char *>(block.data())[bytes / 2 - written] ^= 0x5A;
        if (::write(fd, block.data(), size_t(chunk)) < 0)
            break;
        written += chunk;
    }
    ::close(fd);
}

struct Tree {
    QString home;
    QStringList roots;
    QStringList walked;  // the folders Smart Clean looks in for copies: the roots' folders but the left-out places
    QStringList leftOut; // places Smart Clean leaves out, each holding copies
    int files = 0;
    qint64 bytes = 0;
};

Tree makeTree(const QString &home, int files, qint64 totalBytes)
{
    Tree tree;
    tree.home = home;
    tree.roots = {home + QStringLiteral("/Documents"), home + QStringLiteral("/Pictures"), home + QStringLiteral("/Downloads")};
    for (const QString &root : tree.roots)
        QDir().mkpath(root);
    quint64 random = 42;
    int folder = 0;
    auto nextFolder = [&]() {
        const QString root = tree.roots.at(folder % tree.roots.size());
        const QByteArray path = QFile::encodeName(root) + "/album" + QByteArray::number(folder % 97) + "/part"
            + QByteArray::number((folder / 97) % 7);
        ++folder;
        QDir().mkpath(QString::fromUtf8(path));
        return path;
    };
    quint64 content = 1;
    auto large = [&](qint64 size, quint64 contents, bool middle) {
        const QByteArray path = nextFolder() + "/file" + QByteArray::number(tree.files) + ".bin";
        writeContents(path, size, contents, middle);
        ++tree.files;
        tree.bytes += size;
        return path;
    };
    auto largeSize = [&] { return qint64(1'000'000 + nextRandom(random) % 2'000'000); };
    // About 2 MB a large file: their count follows the bytes wanted.
    const int largeFiles = int(totalBytes / 2'000'000);
    const int setFiles = largeFiles * 55 / 100;
    // Sets of 2 to 5 copies, one member in five hard-linked once more.
    qint64 firstSetSize = 0;
    quint64 firstSetContents = 0;
    while (tree.files < setFiles) {
        const int copies = 2 + int(nextRandom(random) % 4);
        const qint64 size = largeSize();
        const quint64 contents = content++;
        if (firstSetSize == 0) {
            firstSetSize = size;
            firstSetContents = contents;
        }
        for (int i = 0; i < copies; ++i) {
            const QByteArray path = large(size, contents, false);
            if (nextRandom(random) % 5 == 0)
                ::link(path.constData(), QByteArray(path + ".link").constData());
        }
    }
    // Equal sizes, other contents; and equal at both ends but not in the middle.
    const int sameSizeFiles = setFiles + largeFiles * 15 / 100;
    while (tree.files < sameSizeFiles) {
        const qint64 size = largeSize();
        large(size, content++, false);
        large(size, content++, false);
    }
    const int middleFiles = sameSizeFiles + largeFiles * 10 / 100;
    while (tree.files < middleFiles) {
        const qint64 size = largeSize();
        const quint64 contents = content++;
        large(size, contents, false);
        large(size, contents, true);
    }
    while (tree.files < largeFiles)
        large(largeSize(), content++, false);
    // Places left out of the search, each with a set of its own and one more copy of a set
    // found elsewhere: a dependency folder, a bundle, a cache and a hidden folder.
    const std::pair<QString, QString> leftOutPlaces[] = {{tree.roots.at(0), QStringLiteral("node_modules/left-pad")},
                                                         {tree.roots.at(1), QStringLiteral("Trip 2023.05")},
                                                         {tree.roots.at(2), QStringLiteral("App Cache")},
                                                         {tree.roots.at(0), QStringLiteral(".stash")}};
    for (const auto &[root, inside] : leftOutPlaces) {
        const QString place = root + u'/' + inside;
        QDir().mkpath(place);
        const QByteArray folder = QFile::encodeName(place);
        const qint64 size = largeSize();
        const quint64 contents = content++;
        for (int i = 0; i < 2; ++i)
            writeContents(folder + "/kept" + QByteArray::number(i) + ".bin", size, contents, false);
        writeContents(folder + "/copy.bin", firstSetSize, firstSetContents, false);
        tree.files += 3;
        tree.bytes += 2 * size + firstSetSize;
        tree.leftOut << root + u'/' + inside.section(u'/', 0, 0);
    }
    // Everything else is small.
    while (tree.files < files) {
        const QByteArray path = nextFolder() + "/note" + QByteArray::number(tree.files) + ".txt";
        const qint64 size = qint64(nextRandom(random) % 4000);
        CleanBench::writeFile(path, size, char('a' + tree.files % 26));
        ++tree.files;
        tree.bytes += size;
    }
    for (const QString &root : tree.roots)
        for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) // hidden ones are not listed
            if (!tree.leftOut.contains(root + u'/' + name))
                tree.walked << root + u'/' + name;
    return tree;
}

Sets quendoSets(const BrushUp::Places &places)
{
    const QList<BrushUp::Item> items = BrushUp::findDuplicates(places, BrushUp::gatherFileFacts(places, 500, {}));
    std::map<QString, QStringList> byKept;
    for (const BrushUp::Item &item : items)
        byKept[*item.kept] << item.url;
    Sets sets;
    for (auto &[kept, copies] : byKept)
        addSet(sets, copies + QStringList{kept});
    return sets;
}

// The sets only one side found, one line each (the first `limit`), with QUENDO_BENCH_DUPES_DIFF set.
void printDifference(const char *peerName, const Sets &quendo, const Sets &peer)
{
    if (qEnvironmentVariableIsEmpty("QUENDO_BENCH_DUPES_DIFF"))
        return;
    auto print = [](const char *who, const Sets &mine, const Sets &theirs) {
        int shown = 0;
        for (const std::vector<quint64> &set : mine) {
            if (theirs.count(set))
                continue;
            if (++shown > 40)
                continue;
            std::printf("  only %s:", who);
            for (quint64 inode : set)
                std::printf(" %s", qPrintable(pathOfInode()[inode]));
            std::printf("\n");
        }
        if (shown > 0)
            std::printf("  only %s: %d sets\n", who, shown);
    };
    print("quendo", quendo, peer);
    print(peerName, peer, quendo);
}

Sets jdupesSets(const QString &jdupes, const Tree &tree)
{
    Sets sets;
    QStringList set;
    const QStringList arguments = QStringList{QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-A"), QStringLiteral("-X"),
                                              QStringLiteral("size+=:%1").arg(BrushUp::kSmallestDuplicate)}
        + tree.walked;
    for (const QByteArray &line : BenchFixtures::runPeerOutput(jdupes, arguments).output.split('\n')) {
        if (line.isEmpty()) {
            addSet(sets, set);
            set.clear();
        } else {
            set << QFile::decodeName(line);
        }
    }
    addSet(sets, set);
    return sets;
}

Sets rmlintSets(const QString &rmlint, const Tree &tree, const QString &output)
{
    BenchFixtures::runPeerOutput(rmlint, QStringList{QStringLiteral("-T"), QStringLiteral("df"), QStringLiteral("--size"),
                                     QString::number(BrushUp::kSmallestDuplicate), QStringLiteral("-o"),
                                     QStringLiteral("json:") + output}
                             + tree.walked);
    QFile file(output);
    Sets sets;
    if (!file.open(QIODevice::ReadOnly))
        return sets;
    std::map<QString, QStringList> byDigest;
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("type")).toString() == QLatin1String("duplicate_file"))
            byDigest[entry.value(QStringLiteral("checksum")).toString() + u':'
                     + QString::number(entry.value(QStringLiteral("size")).toDouble(), 'f', 0)]
                << entry.value(QStringLiteral("path")).toString();
    }
    for (auto &[digest, paths] : byDigest)
        addSet(sets, paths);
    return sets;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int files = qEnvironmentVariableIntValue("QUENDO_BENCH_DUPES_FILES") > 0
        ? qEnvironmentVariableIntValue("QUENDO_BENCH_DUPES_FILES")
        : kDefaultFiles;
    const qint64 bytes = qEnvironmentVariableIntValue("QUENDO_BENCH_DUPES_MB") > 0
        ? qint64(qEnvironmentVariableIntValue("QUENDO_BENCH_DUPES_MB")) * 1'000'000
        : kDefaultBytes;
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("dupes-tree"), QStringLiteral("no temporary folder"));
        return 1;
    }
    const Tree tree = makeTree(dir.path() + QStringLiteral("/home"), files, bytes);
    BrushUp::Places places = BrushUp::Places::empty(tree.home, QDateTime::currentDateTimeUtc().addDays(30));
    places.userFolders = tree.roots;

    // Warm: every file read once by each.
    Sets quendo = quendoSets(places);
    const double quendoMs = BenchFixtures::medianMs(kRuns, [&] { quendo = quendoSets(places); });
    const double peakMB = CleanBench::peakMegabytes();
    const QString fixture = QStringLiteral("%1 files, %2 GB, %3 sets")
                                .arg(BenchFixtures::count(tree.files))
                                .arg(double(tree.bytes) / 1e9, 0, 'f', 2)
                                .arg(quendo.size());
    BenchReport::shown(QStringLiteral("dupes-tree-peak-memory"), peakMB, QStringLiteral("MB"),
                       QStringLiteral("no peer: the walk and the search's peak; ") + fixture);

    struct Peer {
        QString name;
        double ms = -1;
    };
    QList<Peer> peers;
    const auto compare = [&](const QString &name, const Sets &peer, double ms) {
        BenchReport::Figure figure;
        figure.name = QStringLiteral("dupes-tree-") + name.section(u' ', 0, 0);
        figure.ours = quendoMs;
        figure.peerName = name;
        figure.peer = ms;
        figure.note = fixture + QStringLiteral("; the ratio against the faster peer is the goal's");
        BenchReport::report(figure);
        int differing = 0;
        for (const std::vector<quint64> &set : quendo)
            differing += peer.count(set) == 0;
        for (const std::vector<quint64> &set : peer)
            differing += quendo.count(set) == 0;
        BenchReport::against(QStringLiteral("dupes-tree-sets-differing-") + name.section(u' ', 0, 0), differing, 0,
                             QStringLiteral("sets"),
                             QStringLiteral("sets found by one side only (%1 has %2)").arg(name).arg(peer.size()));
        printDifference(qPrintable(name), quendo, peer);
        peers << Peer{name, ms};
    };
    const QString jdupes = QStandardPaths::findExecutable(QStringLiteral("jdupes"));
    if (!jdupes.isEmpty()) {
        Sets peer = jdupesSets(jdupes, tree);
        const double ms = BenchFixtures::medianMs(kRuns, [&] { peer = jdupesSets(jdupes, tree); });
        compare(QStringLiteral("jdupes"), peer, ms);
    } else {
        BenchReport::skipped(QStringLiteral("dupes-tree-jdupes"), QStringLiteral("jdupes is not installed"));
    }
    const QString rmlint = QStandardPaths::findExecutable(QStringLiteral("rmlint"));
    if (!rmlint.isEmpty()) {
        const QString output = dir.path() + QStringLiteral("/rmlint.json");
        Sets peer = rmlintSets(rmlint, tree, output);
        const double ms = BenchFixtures::medianMs(kRuns, [&] { peer = rmlintSets(rmlint, tree, output); });
        compare(QStringLiteral("rmlint"), peer, ms);
    } else {
        BenchReport::skipped(QStringLiteral("dupes-tree-rmlint"), QStringLiteral("rmlint is not installed"));
    }
    if (peers.isEmpty()) {
        BenchReport::skipped(QStringLiteral("dupes-tree"), QStringLiteral("neither jdupes nor rmlint is installed"));
        return 0;
    }
    const Peer faster = *std::min_element(peers.cbegin(), peers.cend(), [](const Peer &a, const Peer &b) { return a.ms < b.ms; });
    BenchReport::ratio(QStringLiteral("dupes-tree"), quendoMs, faster.name + QStringLiteral(" (the faster peer)"), faster.ms,
                       1.0, QStringLiteral("ms"), fixture);
    return 0;
}
