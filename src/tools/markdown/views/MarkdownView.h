#pragma once

#include "tools/markdown/MarkdownBlock.h"
#include "tools/markdown/MarkdownRender.h"

#include <QTextBrowser>

#include <functional>

class QTimer;

// Markdown text drawn as the page's preview: parsed into blocks, each block drawn by its
// kind, marks within lines as rich text; selectable and copyable. Pictures are never
// loaded. A click on a link goes to `linkClicked`, which decides (MarkdownLinks); the view
// itself never follows one. Redraws are coalesced: a burst of edits draws once.
class MarkdownView : public QTextBrowser {
    Q_OBJECT
public:
    // `size`: the base font size in points (the page 14, the cheat sheet 12).
    // `padded`: the page's reading column (at most 780 wide, centred, with room around it).
    explicit MarkdownView(double size, bool padded = true, QWidget *parent = nullptr);
    ~MarkdownView() override;

    void setMarkdown(const QString &text);
    QString markdown() const { return m_text; }
    // Draws a pending change now.
    void flush();
    // Brings block `index` to the top; false when there is no such block.
    bool scrollToBlock(int index);
    int blockCount() const { return int(m_blocks.size()); }
    // The blocks of the text drawn (or being drawn).
    const QList<MarkdownBlock> &blocks() const { return m_blocks; }
    const MarkdownRender::QuietDocument &renderedDocument() const;

    std::function<void(const QUrl &href)> linkClicked;

Q_SIGNALS:
    // The text was parsed anew: blocks() holds its blocks.
    void parsed();

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void startDrawing(QList<MarkdownBlock> blocks);
    void drawSlice(int budgetMs);
    void placeText();
    MarkdownRender::Style style() const;
    MarkdownRender::Style m_style;

    double m_size;
    bool m_padded;
    QString m_text;
    QList<MarkdownBlock> m_blocks;
    QList<int> m_starts;
    qsizetype m_next = 0; // the first block not drawn yet
    quint64 m_generation = 0;
    QTimer *m_slices;
    MarkdownRender::QuietDocument *m_document;
    QTimer *m_redraw;
    bool m_dirty = false;
};
