/*
 * Builds a folder tree of made-up files from a fixed word list, and can set a search index
 * crawling over such a tree while timing it. The tree is written with plain system calls, and its
 * names come from a random generator with a constant seed. The crawl is awaited by running short
 * event loops on the calling thread until the index reports that it is ready or the time runs out.
 */
#include "support/HomeBenchTree.h"

#include "support/BenchFixtures.h"

#include <QDir>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace HomeBenchTree {

namespace {

// Some words hold letters outside ASCII, so the names also exercise UTF-8; these are raw bytes and
// go to the file system unchanged.
const char *const kHomeWords[] = {"report", "invoice", "holiday", "budget", "draft", "photo", "notes", "summary",
                                  "zürich", "meeting", "project", "letter", "scan", "receipt", "plan", "résumé",
                                  "backup", "music", "video", "archive", "design", "sketch", "contract", "travel"};
const char *const kHomeExtensions[] = {"txt", "pdf", "jpg", "png", "odt", "md", "mp3", "mkv", "zip", "cpp"};

// Empty content still creates the file, or cuts an existing one to nothing, which is all the
// names-only tree needs.
void write(const QByteArray &path, const QByteArray &content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (!content.isEmpty() && ::write(fd, content.constData(), size_t(content.size())) < 0)
        ::perror("write");
    ::close(fd);
}

} // namespace

// A full top folder holds 10 × 10 × 30 = 3,000 files, so 100,000 files need 34 top folders, the
// last with 1,000. Each loop also tests `made`, so the tree stops at `files` exactly and no empty
// folder is opened after it.
void make(const QString &root, int files, Contents contents)
{
    // The constant seed gives one build the same names on each run, so figures can be compared. A
    // draw added or removed anywhere below shifts every name after it.
    std::mt19937 random(42);
    const auto word = [&] { return QByteArray(kHomeWords[random() % std::size(kHomeWords)]); };
    const QByteArray base = QFile::encodeName(root);
    int made = 0;
    for (int a = 0; made < files; ++a) {
        const QByteArray top = base + "/" + word() + "-" + QByteArray::number(a);
        ::mkdir(top.constData(), 0755);
        for (int b = 0; b < 10 && made < files; ++b) {
            const QByteArray middle = top + "/" + word() + " " + QByteArray::number(b);
            ::mkdir(middle.constData(), 0755);
            for (int c = 0; c < 10 && made < files; ++c) {
                const QByteArray leaf = middle + "/" + word().toUpper() + "_" + QByteArray::number(c);
                ::mkdir(leaf.constData(), 0755);
                for (int f = 0; f < 30 && made < files; ++f, ++made) {
                    const char *extension = kHomeExtensions[random() % std::size(kHomeExtensions)];
                    const QByteArray path = leaf + "/" + word() + " " + word() + " " + QByteArray::number(random() % 100000)
                        + "." + extension;
                    const bool text = qstrcmp(extension, "txt") == 0 || qstrcmp(extension, "md") == 0;
                    // The two words are drawn only when a line is written, so trees of the same
                    // size with and without contents part ways in their names after the first such
                    // file.
                    write(path, contents == Contents::some && text && made % 10 == 0 ? "minutes of the " + word() + " and the " + word() + "\n" : QByteArray());
                }
            }
        }
    }
    // A few files over 500 MB that take no room.
    for (int i = 0; contents == Contents::some && i < 12; ++i) {
        const QByteArray path = base + "/large " + QByteArray::number(i) + ".iso";
        // truncate() needs an existing file. These twelve come on top of `files`.
        write(path, {});
        if (::truncate(path.constData(), 600000000) != 0)
            ::perror("truncate");
    }
}

// The condition is tested before the clock, so one that already holds returns true without running
// any event, even with a timeout of zero.
bool waitUntil(SearchIndex &index, const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // A new loop for each pass takes its connections with it when it goes, so they don't pile
        // up on the index.
        QEventLoop loop;
        QObject::connect(&index, &SearchIndex::updated, &loop, &QEventLoop::quit);
        QObject::connect(&index, &SearchIndex::stateChanged, &loop, &QEventLoop::quit);
        // Wakes the loop even when the index sends nothing, so the condition and the timeout are
        // looked at about every 5 ms.
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// When the private folder can't be made, the constructor returns before the index exists; callers
// must check ready() before they use index().
IndexedHome::IndexedHome(const char *name, const std::function<void(const QString &home)> &fill)
    : m_dir(BenchFixtures::cacheBase())
{
    if (!m_dir.isValid()) {
        std::fprintf(stderr, "%s: no private folder: %s\n", name, qPrintable(m_dir.errorString()));
        return;
    }
    m_home = m_dir.path() + QStringLiteral("/home");
    QDir().mkpath(m_home);
    fill(m_home);
    // This changes HOME for the whole process, before the index is built, and it stays changed
    // afterwards.
    qputenv("HOME", QFile::encodeName(m_home));
    // The database lies beside the home, not in it, so the crawl doesn't come across its own
    // index.
    m_options.databasePath = m_dir.path() + QStringLiteral("/index.sqlite");
    m_options.roots = {m_home};
    m_options.home = m_home;
    m_index = std::make_unique<SearchIndex>(m_options);
    QElapsedTimer crawl;
    crawl.start();
    const double cpuBefore = BenchFixtures::processCpuMs();
    m_index->start();
    m_ready = waitUntil(*m_index, [this] { return m_index->state() == SearchIndex::State::ready; }, 600000);
    // Both figures are taken even after the ten-minute timeout; they stand for a whole crawl only
    // when ready() is true.
    m_crawlMs = double(crawl.nsecsElapsed()) / 1e6;
    m_crawlCpuMs = BenchFixtures::processCpuMs() - cpuBefore;
    if (!m_ready)
        std::fprintf(stderr, "%s: the crawl did not finish\n", name);
}

}
