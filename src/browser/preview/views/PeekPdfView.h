#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QSet>

#include <memory>
#include <optional>

class PdfPages;
class QThreadPool;

// Peek's PDF pages, one under the other, each as wide as the view allows. Pages are drawn
// on workers (PdfPages, under the decoder lock) as they come into sight; until then a page
// is a white sheet. The view owns no file: it lets go of the pages on a worker.
class PeekPdfView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // `pool` draws the pages and frees them.
    PeekPdfView(QThreadPool *pool, QWidget *parent = nullptr);
    ~PeekPdfView() override;

    void setPages(std::shared_ptr<PdfPages> pages);
    void clear();
    int pageCount() const;
    // The page that fills the middle of the view (0-based).
    int currentPage() const;

    // Room around the pages and between them.
    void setMargin(int margin);

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int pageWidth() const;
    QRect pageRect(int index) const;
    void layOut();
    void requestVisible();
    void noteCurrentPage();

    QThreadPool *m_pool = nullptr;
    std::shared_ptr<PdfPages> m_pages;
    QList<int> m_tops; // each page's top, in content pixels
    int m_height = 0;  // the content's height
    int m_margin = 12;
    int m_current = -1;
    quint64 m_generation = 0; // a new document or width: drawings for the old are dropped
    QHash<int, QImage> m_drawn;
    QSet<int> m_asked;
    std::optional<std::pair<const PdfPages *, int>> m_laidOut; // what the tops were worked out for
};
