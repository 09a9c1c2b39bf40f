#pragma once

#include "tools/markdown/MarkdownBlock.h"
#include "tools/markdown/MarkdownDocument.h"
#include "tools/markdown/MarkdownRender.h"

#include <QAbstractScrollArea>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class MarkdownPictures;
class QTimer;

// Markdown text drawn as the page's preview: parsed into blocks, each block drawn by its
// kind, marks within lines as rich text; selectable and copyable. Only pictures beside the
// note are drawn (setPictureFolder), read on a worker; the others show their alt text. A
// click on a link goes to `linkClicked`, which decides (MarkdownLinks); the view itself never
// follows one.
//
// Large texts stay quick: the blocks are cut into runs, and only the runs in or near the
// window are drawn into a document and laid out; the others take an estimated height
// until they come near. A large text is parsed on a worker (its start at once, for the
// first screen), and an edited one is parsed again only around the edit; a burst of edits
// draws once.
class MarkdownView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // `size`: the base font size in points (the page 14).
    // `padded`: the page's reading column (at most 780 wide, centred, with room around it).
    explicit MarkdownView(double size, bool padded = true, QWidget *parent = nullptr);
    ~MarkdownView() override;

    void setMarkdown(const QString &text);
    // The room between an unpadded view's edges and its text: at the sides, above and below.
    void setTextInsets(int sides, int ends);
    int sideInset() const { return m_sideInset; }
    QString markdown() const { return m_text; }
    // The folder of the note shown: pictures in it and below it are drawn; empty: none.
    void setPictureFolder(const QString &folder);
    QString pictureFolder() const;
    // Parses and draws a pending change now.
    void flush();
    // Brings block `index` to the top; false when there is no such block.
    bool scrollToBlock(int index);
    // The block at the top of the window (the first whose start is not above it); -1 with none.
    int topBlock() const;
    int blockCount() const { return int(m_parse.blocks.size()); }
    // The blocks of the text drawn (or being drawn).
    const QList<MarkdownBlock> &blocks() const { return m_parse.blocks; }
    // Which blocks the last parse changed, counted from the blocks before it.
    MarkdownParse::Change lastChange() const { return m_lastChange; }
    // The headings among the blocks the last parse changed ([head, newTail) of lastChange),
    // in order: found beside the parse, so a large text's blocks are not walked again here.
    const QList<MarkdownDocument::Heading> &changedHeadings() const { return m_changedHeadings; }
    // All the text drawn, as plain text.
    QString toPlainText() const;
    QString selectedText() const;
    void selectAll();
    void copy() const;
    // How many runs of blocks are drawn into documents now (the rest are estimated).
    int drawnRuns() const;
    // The shapes drawn behind the text of the runs drawn now (quote bars, the boxes of
    // code, front matter and tables), in the coordinates of the whole drawing: x from the
    // column's left, y from the top of the first block.
    struct Shape {
        MarkdownRender::Mark mark = MarkdownRender::Mark::none;
        qsizetype block = -1; // the Markdown block it belongs to
        QRectF rect;
        qreal divider = -1;   // a table's line under its first row; -1 when none
    };
    QList<Shape> shapes() const;
    // All the text drawn, as a screen reader takes it: task boxes read as their state.
    QString readerText() const;

    std::function<void(const QUrl &href)> linkClicked;

Q_SIGNALS:
    // The text was parsed anew: blocks() holds its blocks.
    void parsed();
    void anchorClicked(const QUrl &href);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Run {
        qsizetype first = 0; // its first block
        qsizetype count = 0;
        qreal height = 0;    // laid out, or estimated
        bool exact = false;  // height is the laid-out one at the current width
        std::unique_ptr<MarkdownRender::QuietDocument> document;
        QList<int> starts;   // where each of its blocks starts in the document
        QList<Shape> shapes; // in the run's document, when drawn
    };
    // What a block's estimated height needs, kept one per block beside the parse, so that
    // cutting a large text into runs reads a small record instead of every block.
    struct Measure {
        MarkdownBlock::Kind kind = MarkdownBlock::Kind::paragraph;
        int level = 0;
        int chars = 0; // the length of its text
        int lines = 0; // code: its lines and caption; settings: its lines; table: its rows
    };
    struct Parsed {
        MarkdownParse parse;
        MarkdownParse::Change change;
        QList<Measure> measures;      // one per block of parse
        QList<MarkdownDocument::Heading> headings; // those in [change.head, change.newTail)
    };
    static Measure measureOf(const MarkdownBlock &block);
    // The parse of `text` from `base` (whose blocks `measures` measures), with its measures
    // and the headings it changed. Any thread.
    static Parsed parseFrom(const MarkdownParse &base, const QList<Measure> &measures, const QString &text,
                            const std::atomic<bool> *abandoned = nullptr);
    struct Place {
        qsizetype run = -1;
        int position = 0;
        bool operator<(const Place &o) const { return run != o.run ? run < o.run : position < o.position; }
        bool operator==(const Place &o) const = default;
    };

    void redraw();
    void parseNow();
    void apply(Parsed parsed, bool partial);
    // Cuts blocks [from, to) into runs of estimated heights at the end of `out`.
    void cut(qsizetype from, qsizetype to, std::vector<Run> &out) const;
    qreal estimate(const Measure &block, qreal width) const;
    void restyle();
    void relayout(); // the width changed
    void retop();
    void settle();   // draws the runs near the window, keeping what shows in place
    void draw(Run &run);
    std::unique_ptr<MarkdownRender::QuietDocument> drawn(const Run &run) const;
    void release();
    qsizetype runAt(qreal y) const;
    qreal columnLeft() const;
    qreal columnWidth() const;
    qreal topPadding() const;
    void updateScrollBar();
    Place placeAt(const QPoint &viewportPoint);
    QString anchorAt(const QPoint &viewportPoint);
    QString textOf(qsizetype run, int from, int to, bool forReader = false) const;
    void measureShapes(Run &run) const;
    void paintShapes(QPainter &painter, const Run &run) const;

    void picturesArrived();

    double m_size;
    bool m_padded;
    int m_sideInset = 0;
    int m_endInset = 0;
    MarkdownPictures *m_pictures;
    QString m_text;
    MarkdownParse m_parse;
    MarkdownParse::Change m_lastChange;
    QList<Measure> m_measures; // one per block of m_parse
    QList<MarkdownDocument::Heading> m_changedHeadings;
    bool m_partial = false; // m_parse covers only the start of the text, for the first screen
    bool m_pending = false; // m_text is newer than m_parse
    bool m_working = false; // a worker is parsing
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<bool>> m_abandon; // set when the worker's parse is no longer wanted
    MarkdownRender::Style m_style;
    qreal m_lineHeight = 18;
    qreal m_charWidth = 7;
    qreal m_monoLineHeight = 16;
    std::vector<Run> m_runs;
    std::vector<qreal> m_tops; // m_tops[i]: where run i starts; one more at the end
    qreal m_width = -1;
    QTimer *m_redraw;
    Place m_anchor, m_cursor; // the selection
    bool m_selecting = false;
    QString m_pressedLink;
    QPoint m_pressPoint;
};
