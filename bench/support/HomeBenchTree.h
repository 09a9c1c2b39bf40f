#pragma once

#include "browser/search/SearchIndex.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The generated home of the search and Home page benchmarks: files named from a word list in
// folders three levels deep; with `contents`, one text file in ten holding a line of words, a
// few sparse files over 500 MB and some PDFs. And that home in a private folder with the search
// index crawled over it.
namespace HomeBenchTree {

enum class Contents { namesOnly, some };

void make(const QString &root, int files, Contents contents = Contents::some);

// Runs the event loop until `condition` holds, waking on the index's news; false after `timeoutMs`.
bool waitUntil(SearchIndex &index, const std::function<bool()> &condition, int timeoutMs);

class IndexedHome
{
public:
    // Makes the home with `fill` and crawls it once; `name` prefixes what goes wrong.
    IndexedHome(const char *name, const std::function<void(const QString &home)> &fill);
    bool ready() const { return m_ready; }
    double crawlMs() const { return m_crawlMs; }
    // The processor time the process spent during the crawl (the crawl's worker, mostly).
    double crawlCpuMs() const { return m_crawlCpuMs; }
    QString folder() const { return m_dir.path(); }
    QString home() const { return m_home; }
    SearchIndex &index() { return *m_index; }
    const SearchIndex::Options &options() const { return m_options; }

private:
    QTemporaryDir m_dir;
    QString m_home;
    SearchIndex::Options m_options;
    std::unique_ptr<SearchIndex> m_index;
    double m_crawlMs = 0;
    double m_crawlCpuMs = 0;
    bool m_ready = false;
};

}
