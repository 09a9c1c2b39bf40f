#pragma once

#include "platform/MediaModule.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>

class QFile;
class QThreadPool;

// A PDF as Peek shows it: opened, drawn page by page and freed off the main thread, always
// under the program's decoder lock (see DecoderLock), so that it never works beside a
// picture decoder. The main thread only reads the page sizes taken at opening.
class PdfPages {
public:
    // The PDF at `path` (a regular file only); none when it is not a readable PDF with a
    // page. Blocking: workers only.
    static std::shared_ptr<PdfPages> open(const QString &path);
    // Frees the document under the lock: let the last holder go on a worker (release()).
    ~PdfPages();
    PdfPages(const PdfPages &) = delete;
    PdfPages &operator=(const PdfPages &) = delete;

    int pageCount() const { return int(m_sizes.size()); }
    // Each page's size in points, in order.
    const QList<QSizeF> &pageSizes() const { return m_sizes; }
    // Page `index` drawn `width` pixels wide on white; null when it cannot be drawn.
    // Blocking: workers only.
    QImage render(int index, int width) const;

    // Lets go of `pages` on `pool`, where the last holder frees the document.
    static void release(std::shared_ptr<PdfPages> pages, QThreadPool *pool);

    // Widest page drawn, in pixels: a huge page is drawn smaller rather than at any size.
    static constexpr int kMaxRenderWidth = 4000;

private:
    PdfPages() = default;

    std::unique_ptr<QFile> m_file; // the document reads from it while it draws
    std::unique_ptr<MediaModule::PdfDocument> m_document;
    QList<QSizeF> m_sizes;
};
