#pragma once

#include "tools/markdown/MarkdownBlock.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QTextDocument>

#include <atomic>

class QTextCursor;
class QTextCharFormat;

// Draws parsed Markdown blocks into a text document: each block by its kind, marks within a
// line (emphasis, strong, strike-through, code spans, links) through Qt's Markdown reader
// with raw HTML kept as text. Pictures are never loaded: an image becomes its alt text,
// and the documents made here answer every resource request with nothing. Main thread.
namespace MarkdownRender {

// A document whose resource loading returns nothing, so nothing it shows can read a file
// or send a request. It counts the requests it refused.
class QuietDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;
    int refusedRequests() const { return m_refused; }

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    int m_refused = 0;
};

struct Style {
    QFont font;          // the themed font of the base size
    QFont monospace;     // the fixed font
    qreal size = 14;     // base size in points
    QColor text;
    QColor secondary;
    QColor accent;
    QColor box;          // the primary colour at 6 %, behind code
    QColor tableBox;     // 4 %, behind tables
    QColor frame;        // 15 %, around front matter
    QString settingsCaption;
    QString emptyText;
};

// Clears `document` for a new drawing; `empty`: the text has no blocks ("Empty" shows).
void begin(QTextDocument &document, const Style &style, bool empty);
// Draws blocks `from` to `to` of `blocks` at the end of `document`, appending where each
// starts to `starts`. A large text is drawn in slices, so no slice holds the thread long.
void append(QTextDocument &document, const QList<MarkdownBlock> &blocks, qsizetype from, qsizetype to, const Style &style,
            QList<int> &starts);
// Clears `document` and draws `blocks` into it; returns, for every block, the document
// position where it starts (the outline scrolls there).
QList<int> build(QTextDocument &document, const QList<MarkdownBlock> &blocks, const Style &style);

// Appends the inline-marked `text` at `cursor` in `base`'s format.
void appendInline(QTextCursor &cursor, const QString &text, const QTextCharFormat &base, const Style &style);

}
