#pragma once

#include "tools/markdown/MarkdownBlock.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QTextDocument>
#include <QTextObjectInterface>

#include <atomic>
#include <optional>

class MarkdownPictures;
class QTextBlock;
class QTextCursor;
class QTextCharFormat;

// Draws parsed Markdown blocks into a text document: each block by its kind, marks within a
// line (emphasis, strong, strike-through, code spans, links) through Qt's Markdown reader
// with raw HTML kept as text. The documents made here answer every resource request with
// nothing: a picture is drawn only by the style's MarkdownPictures, which reads only those
// beside the note, and is otherwise its alt text. Main thread.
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
    // Quote bars, task boxes and the boxes of code, front matter and tables drawn as shapes:
    // task boxes as objects of the document, the rest by the view from the blocks' marks
    // (markOf). Off, they are drawn with characters and block backgrounds (rich text that
    // leaves the program, as the cheat sheet's).
    bool shapes = false;
    QString todoText; // what a screen reader says for an open task box
    QString doneText;
    // Draws the pictures beside the note (its folder set); none: every picture is its alt text.
    MarkdownPictures *pictures = nullptr;
};

// What the view draws behind a block when `Style::shapes` is on.
enum class Mark : quint8 { none, quoteBar, codeBox, settingsFrame, tableBox };
struct BlockMark {
    Mark mark = Mark::none;
    int group = -1;        // blocks of one box share it
    bool header = false;   // a table's first row: a divider goes under it
};
BlockMark markOf(const QTextBlock &block);

// The object type of a task box, and the text an object of this format stands for: for a
// screen reader a task box's state ("To do", "Done"), in a copy nothing; a picture's alt text
// in both.
constexpr int kTaskBoxObject = QTextFormat::UserObject + 0x4d;
QString objectText(const QTextCharFormat &format, bool forReader = true);

// Draws task boxes: an outlined square for an open task, a filled square with a check
// mark for a done one. Registered on every document drawn with shapes. Main thread.
class TaskBoxes : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static TaskBoxes &shared();
    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;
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

// The marks of one piece of a line: what the view makes of emphasis, strong emphasis,
// strike-through, code spans and links.
struct InlineMarks {
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool code = false;
    QString href; // a link's address; empty for no link
    QString picture; // a picture's address as written; the piece's text is its alt text
    bool operator==(const InlineMarks &) const = default;
};
struct InlinePiece {
    QString text;
    InlineMarks marks;
    bool operator==(const InlinePiece &) const = default;
};
// The pieces the inline-marked `text` shows, in order, each with its marks; neighbours
// never share their marks. Read by md4c (the reader of Qt's Markdown import) directly;
// what that quick reading does not cover (pictures, entities, more than one paragraph)
// goes through Qt's import, which gives the same pieces. Any thread.
QList<InlinePiece> inlinePieces(const QString &text);
// The quick reading alone: none for a line it does not cover (or one without marks).
std::optional<QList<InlinePiece>> quickPieces(const QString &text);
// The same pieces, always through Qt's import: what the quick reading must agree with.
QList<InlinePiece> importedPieces(const QString &text);

// The texts of a block read for marks, in the order they are drawn: a heading's, a
// paragraph's, an item's (after its task box), a quote's, every table cell's.
QStringList inlineTexts(const MarkdownBlock &block);

// Appends the inline-marked `text` at `cursor` in `base`'s format.
void appendInline(QTextCursor &cursor, const QString &text, const QTextCharFormat &base, const Style &style);
// The text the inline-marked `text` shows, without its marks ("A **b**" shows "A b").
QString shownText(const QString &text);

}
