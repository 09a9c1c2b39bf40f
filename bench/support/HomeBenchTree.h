#pragma once

#include <QString>

class SearchIndex;

// The generated home of the Home page's benchmarks: 300,000 files named from a word list in
// folders three levels deep (as the index benchmark's), one text file in ten holding a line of
// words, a few sparse files over 500 MB and some PDFs; and the index crawled over it.
namespace HomeBenchTree {

void make(const QString &root, int files);
// Starts `index` and waits for its first crawl; false when it did not finish.
bool crawl(SearchIndex &index);

}
