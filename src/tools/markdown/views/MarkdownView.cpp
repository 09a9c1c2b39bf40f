#include "tools/markdown/views/MarkdownView.h"

#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "tools/markdown/MarkdownBlock.h"
#include "tools/markdown/MarkdownRender.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QTimer>

namespace {

// Texts this long or longer wait for a short pause in typing before they are drawn again,
// so a keystroke in Split never waits for a whole large file to be drawn.
constexpr qsizetype kLargeText = 200'000;
constexpr int kLargeTextPauseMs = 250;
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
    m_redraw->start(text.size() >= kLargeText ? kLargeTextPauseMs : 0);
}

void MarkdownView::flush()
{
    if (!m_dirty)
        return;
    m_redraw->stop();
    redraw();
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
    m_dirty = false;
    const int keep = verticalScrollBar()->value();
    m_starts = MarkdownRender::build(*m_document, MarkdownBlock::parse(m_text), style());
    placeText();
    verticalScrollBar()->setValue(keep);
}

bool MarkdownView::scrollToBlock(int index)
{
    flush();
    if (index < 0 || index >= m_starts.size())
        return false;
    const QTextBlock block = m_document->findBlock(m_starts[index]);
    QAbstractTextDocumentLayout *layout = m_document->documentLayout();
    const QRectF rect = layout->blockBoundingRect(block);
    verticalScrollBar()->setValue(int(rect.top()));
    return true;
}
