/*
 * Lays PDF pages out in one column, scrolls them and has those near sight drawn on a thread pool.
 * layOut() turns the page sizes and the view's width into page tops; requestVisible() asks the
 * pool for the pages around the scroll position, and paintEvent() shows what has come back, with
 * white sheets for the rest. Scrolling, resizing and a new document each lead back into these
 * steps. A worker holds a share of the pages and posts its picture to the main thread, where
 * m_generation and m_asked decide whether it still counts.
 */
#include "browser/preview/views/PeekPdfView.h"

#include "browser/preview/PdfPages.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QThreadPool>

namespace {

// Pages kept drawn beyond those in sight, above and below: a short scroll shows no blank.
constexpr int kKeptAround = 2;
// Pixels one step of the wheel or arrows moves.
constexpr int kScrollStep = 40;

}

PeekPdfView::PeekPdfView(QThreadPool *pool, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_pool(pool)
{
    setFrameShape(QFrame::NoFrame);
    // The pages lie on the stage's card: no background of the view's own.
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setAccessibleName(QCoreApplication::translate("Peek", "Scroll the pages"));
}

PeekPdfView::~PeekPdfView()
{
    PdfPages::release(std::move(m_pages), m_pool);
}

void PeekPdfView::setPages(std::shared_ptr<PdfPages> pages)
{
    PdfPages::release(std::move(m_pages), m_pool);
    m_pages = std::move(pages);
    // A new document may land at the address of a freed one; with the same width layOut() would
    // then take it for the old one and keep its pictures.
    m_laidOut.reset();
    m_current = -1;
    verticalScrollBar()->setValue(0);
    layOut();
}

void PeekPdfView::clear()
{
    setPages(nullptr);
}

int PeekPdfView::pageCount() const
{
    return m_pages ? m_pages->pageCount() : 0;
}

void PeekPdfView::setMargin(int margin)
{
    m_margin = margin;
    m_laidOut.reset();
    layOut();
}

int PeekPdfView::pageWidth() const
{
    // At least 1, even when the margins eat the whole view; 600 wide with a margin of 12 gives
    // 576.
    return std::max(1, viewport()->width() - 2 * m_margin);
}

QRect PeekPdfView::pageRect(int index) const
{
    const QSizeF size = m_pages->pageSizes().at(index);
    const int width = pageWidth();
    // Rounded just as in layOut(), so sheets and gaps agree: a 612 × 792 page at width 576 is 745
    // high.
    const int height = std::max(1, int(size.height() * width / size.width()));
    return QRect(m_margin, m_tops.at(index) - verticalScrollBar()->value(), width, height);
}

void PeekPdfView::layOut()
{
    const int width = pageWidth();
    const std::pair<const PdfPages *, int> wanted(m_pages.get(), width);
    if (m_laidOut && *m_laidOut == wanted) {
        // Only the height changed: the pages stand as they are.
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setRange(0, std::max(0, m_height - viewport()->height()));
        noteCurrentPage();
        requestVisible();
        return;
    }
    m_laidOut = wanted;
    // Drawings still under way for the old width or document carry the old number and are dropped
    // on arrival.
    ++m_generation;
    m_drawn.clear();
    m_asked.clear();
    m_tops.clear();
    m_height = 0;
    if (m_pages) {
        // Two pages 745 high with a margin of 12 get the tops 12 and 769, and a content height of
        // 1526.
        int top = m_margin;
        for (const QSizeF &size : m_pages->pageSizes()) {
            m_tops.append(top);
            top += std::max(1, int(size.height() * width / size.width())) + m_margin;
        }
        m_height = top;
    }
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, m_height - viewport()->height()));
    noteCurrentPage();
    requestVisible();
    viewport()->update();
}

void PeekPdfView::requestVisible()
{
    if (!m_pages || m_tops.isEmpty())
        return;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // The first page reaching into sight, found by halving.
    const auto first = std::upper_bound(m_tops.cbegin(), m_tops.cend(), top);
    // The page before the first top past the scroll position: with tops 12, 769 and 1526, position
    // 800 gives page 1. Above the first top this would be -1, hence the floor of 0.
    int from = int(std::max<qsizetype>(0, (first - m_tops.cbegin()) - 1));
    int to = from;
    while (to + 1 < m_tops.size() && m_tops.at(to + 1) < bottom)
        ++to;
    from = std::max(0, from - kKeptAround);
    to = std::min(int(m_tops.size()) - 1, to + kKeptAround);
    // Pages far out of sight let go of their pictures.
    for (auto it = m_drawn.begin(); it != m_drawn.end();) {
        if (it.key() < from || it.key() > to)
            it = m_drawn.erase(it);
        else
            ++it;
    }
    // A forgotten page can be asked for again when it comes back, and its late picture is turned
    // away below.
    m_asked.removeIf([&](int page) { return (page < from || page > to) && !m_drawn.contains(page); });
    const int width = int(pageWidth() * devicePixelRatioF());
    const quint64 generation = m_generation;
    QPointer<PeekPdfView> self(this);
    for (int page = from; page <= to; ++page) {
        if (m_asked.contains(page))
            continue;
        m_asked.insert(page);
        m_pool->start([self, pages = m_pages, page, width, generation]() mutable {
            QImage drawn = pages->render(page, width);
            pages.reset(); // the last holder frees it here, on the worker
            // Posted to the application, not the view, which may be gone by then; `self` is looked
            // at on the main thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, page, generation, drawn] {
                    if (!self || self->m_generation != generation || !self->m_asked.contains(page))
                        return;
                    self->m_drawn.insert(page, drawn);
                    self->viewport()->update();
                },
                Qt::QueuedConnection);
        });
    }
}

void PeekPdfView::noteCurrentPage()
{
    int current = -1;
    if (!m_tops.isEmpty()) {
        const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
        const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), middle);
        current = int(std::max<qsizetype>(0, (after - m_tops.cbegin()) - 1));
        // At the very end, the last page is the one read even when it is short.
        if (verticalScrollBar()->value() >= verticalScrollBar()->maximum() && verticalScrollBar()->maximum() > 0)
            current = int(m_tops.size()) - 1;
    }
    if (current == m_current)
        return;
    // Stored before the signal, so a slot calling currentPage() gets the new page.
    m_current = current;
    Q_EMIT currentPageChanged(current);
}

int PeekPdfView::currentPage() const
{
    return std::max(0, m_current);
}

void PeekPdfView::paintEvent(QPaintEvent *event)
{
    if (!m_pages)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect shown = event->rect();
    for (int page = 0; page < m_tops.size(); ++page) {
        const QRect sheet = pageRect(page);
        if (sheet.bottom() < shown.top())
            continue;
        if (sheet.top() > shown.bottom())
            break;
        // A page whose drawing came back null stays a white sheet too.
        const auto drawn = m_drawn.constFind(page);
        if (drawn != m_drawn.cend() && !drawn->isNull())
            painter.drawImage(sheet, *drawn);
        else
            painter.fillRect(sheet, Qt::white);
    }
}

void PeekPdfView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Taken before layOut() changes m_height, so the same share of the document stays at the top:
    // 769 of 1526 becomes 1007 of 2000.
    const double at = m_height > 0 ? double(verticalScrollBar()->value()) / m_height : 0;
    layOut();
    verticalScrollBar()->setValue(int(at * m_height));
}

void PeekPdfView::scrollContentsBy(int, int)
{
    noteCurrentPage();
    requestVisible();
    // pageRect() reads the scroll bar, so a full repaint is what moves the pages.
    viewport()->update();
}
