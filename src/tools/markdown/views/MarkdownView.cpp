#include "tools/markdown/views/MarkdownView.h"

#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Texts this long or longer wait for a short pause in typing before they are drawn again,
// so a keystroke in Split never waits for a whole large file to be drawn.
constexpr qsizetype kLargeText = 200'000;
constexpr int kLargeTextPauseMs = 250;
// Drawing goes in slices: the first screen gets this long, each later turn of the event
// loop this long, so the window never waits on a whole large file.
constexpr int kFirstSliceMs = 40;
constexpr int kSliceMs = 8;
constexpr qsizetype kBlocksPerStep = 16;
// How much of a large new text is parsed at once to show its first screen.
constexpr qsizetype kFirstScreenText = 32'000;
// The reading column: at most this wide, centred, with this room around the text.
constexpr int kColumnWidth = 780;
constexpr int kSidePadding = 32;
constexpr int kEndPadding = 26;

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

}

MarkdownView::MarkdownView(double size, bool padded, QWidget *parent)
    : QTextBrowser(parent), m_size(size), m_padded(padded), m_document(new MarkdownRender::QuietDocument(this)), m_redraw(new QTimer(this))
{
    setDocument(m_document);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_redraw->setSingleShot(true);
    m_slices = new QTimer(this);
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, [this] { drawSlice(kSliceMs); });
    connect(m_redraw, &QTimer::timeout, this, &MarkdownView::flush);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &href) {
        if (linkClicked)
            linkClicked(href);
    });
    redraw();
}

MarkdownView::~MarkdownView() = default;

const MarkdownRender::QuietDocument &MarkdownView::renderedDocument() const
{
    return *m_document;
}

QVariant MarkdownView::loadResource(int, const QUrl &)
{
    return {}; // nothing is ever loaded, local or remote
}

void MarkdownView::changeEvent(QEvent *event)
{
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        redraw();
}

void MarkdownView::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    placeText();
}

void MarkdownView::placeText()
{
    if (!m_padded)
        return;
    const int width = viewport()->width();
    const int side = (width - std::min(width, kColumnWidth)) / 2 + kSidePadding;
    QTextFrameFormat format = m_document->rootFrame()->frameFormat();
    if (format.leftMargin() == side && format.topMargin() == kEndPadding)
        return;
    format.setLeftMargin(side);
    format.setRightMargin(side);
    format.setTopMargin(kEndPadding);
    format.setBottomMargin(kEndPadding);
    m_document->rootFrame()->setFrameFormat(format);
}

void MarkdownView::setMarkdown(const QString &text)
{
    if (text == m_text && !m_dirty)
        return;
    m_text = text;
    m_dirty = true;
    // Only typing waits for a pause: a newly shown text draws at once.
    m_redraw->start(text.size() >= kLargeText && !m_blocks.isEmpty() ? kLargeTextPauseMs : 0);
}

void MarkdownView::flush()
{
    if (m_dirty) {
        m_redraw->stop();
        redraw();
    }
    while (m_dirty || m_next < m_blocks.size()) {
        if (m_dirty) // a large text still being parsed
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        else
            drawSlice(1000);
    }
}

MarkdownRender::Style MarkdownView::style() const
{
    const ThemePalette palette = ThemePalette::current();
    const QPalette &p = this->palette();
    MarkdownRender::Style s;
    s.size = m_size;
    s.font = themedFont(m_size);
    s.monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    s.text = p.color(QPalette::Text);
    s.secondary = withAlpha(p.color(QPalette::Text), 0.6);
    s.accent = palette.accent.color();
    s.box = withAlpha(p.color(QPalette::Text), 0.06);
    s.tableBox = withAlpha(p.color(QPalette::Text), 0.04);
    s.frame = withAlpha(p.color(QPalette::Text), 0.15);
    s.settingsCaption = QCoreApplication::translate("MarkdownView", "Settings", "Caption over a Markdown file's front matter");
    s.emptyText = QCoreApplication::translate("MarkdownView", "Empty", "A Markdown file with nothing in it");
    return s;
}

void MarkdownView::redraw()
{
    const quint64 generation = ++m_generation;
    m_slices->stop();
    if (m_text.size() < kLargeText) {
        m_dirty = false;
        startDrawing(MarkdownBlock::parse(m_text));
        return;
    }
    // A large text is parsed on a worker; only the newest result is drawn. Meanwhile a new
    // text shows its start, parsed up to a blank line.
    m_dirty = true;
    if (m_blocks.isEmpty()) {
        const qsizetype cut = m_text.lastIndexOf(QLatin1String("\n\n"), kFirstScreenText);
        if (cut > 0)
            startDrawing(MarkdownBlock::parse(m_text.left(cut)));
    }
    QPointer<MarkdownView> self(this);
    (void)QtConcurrent::run(QThreadPool::globalInstance(), [self, generation, text = m_text] {
        QList<MarkdownBlock> blocks = MarkdownBlock::parse(text);
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, blocks = std::move(blocks)]() mutable {
                if (self && self->m_generation == generation) {
                    self->m_dirty = false;
                    self->startDrawing(std::move(blocks));
                }
            },
            Qt::QueuedConnection);
    });
}

void MarkdownView::startDrawing(QList<MarkdownBlock> blocks)
{
    const int keep = verticalScrollBar()->value();
    m_blocks = std::move(blocks);
    m_style = style();
    m_starts.clear();
    m_next = 0;
    MarkdownRender::begin(*m_document, m_style, m_blocks.isEmpty());
    placeText();
    drawSlice(kFirstSliceMs);
    verticalScrollBar()->setValue(keep);
    Q_EMIT parsed();
}

void MarkdownView::drawSlice(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    while (m_next < m_blocks.size() && clock.elapsed() < budgetMs) {
        const qsizetype to = std::min(m_next + kBlocksPerStep, m_blocks.size());
        MarkdownRender::append(*m_document, m_blocks, m_next, to, m_style, m_starts);
        m_next = to;
    }
    if (m_next < m_blocks.size())
        m_slices->start();
    else
        m_slices->stop();
}

bool MarkdownView::scrollToBlock(int index)
{
    if (index < 0 || index >= m_blocks.size())
        return false;
    while (index >= m_starts.size() && m_next < m_blocks.size())
        drawSlice(1000); // the heading's part of the text is drawn first
    const QTextBlock block = m_document->findBlock(m_starts[index]);
    QAbstractTextDocumentLayout *layout = m_document->documentLayout();
    const QRectF rect = layout->blockBoundingRect(block);
    verticalScrollBar()->setValue(int(rect.top()));
    return true;
}
