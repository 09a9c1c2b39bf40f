/*
 * Opens a PDF, copies its page sizes into a plain list, draws single pages on request and frees
 * the document. Work on the document takes the write side of one shared decoder lock, while sizes
 * are answered from the list without it.
 */
#include "browser/preview/PdfPages.h"

#include "platform/DecoderLock.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QPainter>
#include <QThreadPool>
#include <QWriteLocker>

std::shared_ptr<PdfPages> PdfPages::open(const QString &path)
{
    auto file = std::make_unique<QFile>();
    if (!RegularFile::open(*file, path))
        return {};
    const MediaModule::Platform *media = MediaModule::platform();
    if (!media)
        return {};
    // Declared between the file and the document, so that an early return destroys the document
    // first, then unlocks, then closes the file.
    const QWriteLocker lock(&decoderLock());
    // Drawn from whichever worker comes next: it belongs to no thread's events.
    std::unique_ptr<MediaModule::PdfDocument> document = media->openPdf(file.get(), true);
    if (!document || document->pageCount() < 1)
        return {}; // freed here, under the lock
    QList<QSizeF> sizes;
    const int count = document->pageCount();
    sizes.reserve(count);
    for (int i = 0; i < count; ++i) {
        QSizeF size = document->pagePointSize(i);
        if (size.isEmpty())
            size = QSizeF(612, 792); // a page without a size is drawn as a letter page
        sizes.append(size);
    }
    std::shared_ptr<PdfPages> pages(new PdfPages);
    pages->m_file = std::move(file);
    pages->m_document = std::move(document);
    pages->m_sizes = std::move(sizes);
    return pages;
}

PdfPages::~PdfPages()
{
    // Both are reset by hand because members are destroyed only after this body, when the lock is
    // already released. The document goes before the file it reads from.
    const QWriteLocker lock(&decoderLock());
    m_document.reset();
    m_file.reset();
}

QImage PdfPages::render(int index, int width) const
{
    if (index < 0 || index >= m_sizes.size() || width < 1)
        return {};
    width = std::min(width, kMaxRenderWidth);
    const QSizeF page = m_sizes.at(index);
    // The height keeps the page's proportions and is at least one pixel: a 612 × 792 page at width
    // 306 is drawn 396 high.
    const QSize target(width, std::max(1, int(page.height() * width / page.width())));
    QImage drawn;
    {
        const QWriteLocker lock(&decoderLock());
        drawn = m_document->render(index, target);
    }
    if (drawn.isNull())
        return {};
    // Pages are drawn on white, as printed.
    QImage sheet(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, drawn);
    painter.end();
    return sheet;
}

void PdfPages::release(std::shared_ptr<PdfPages> pages, QThreadPool *pool)
{
    if (!pages)
        return;
    // The reference moves into the task, so it is dropped on the pool and not on the calling
    // thread.
    pool->start([pages = std::move(pages)]() mutable { pages.reset(); });
}
