/*
 * Fills a text document from parsed Markdown blocks and reads the inline marks in their text.
 * `begin` has to run first, as it clears the document and registers the handlers that size and
 * draw objects; `append` then adds blocks in order and records where each starts, and `build` does
 * both for a whole list. Inline text passes through `appendInline`, which cuts a line into pieces
 * with md4c directly or, when that reading does not cover the line, with Qt's Markdown import;
 * both have to yield the same pieces. What plain text cannot carry, such as boxes, bars and
 * pictures, travels as properties on the block and character formats.
 */
#include "tools/markdown/MarkdownRender.h"

#include "tools/markdown/MarkdownPictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>

#include <md4c.h>

#include <algorithm>

namespace MarkdownRender {

namespace {

// Characters that may start a mark or a link; text without any is drawn as it stands,
// without the Markdown reader.
bool mayHoldMarks(const QString &text)
{
    // Characters that matter only at the start of a block, such as `#` or `-`, are not in the
    // list: a line with no others is drawn as it stands, which is also what escaping them would
    // give.
    for (QChar c : text) {
        switch (c.unicode()) {
        case '*': case '_': case '~': case '`': case '[': case ']': case '<': case '&': case '\\': case '!':
        case ':': case '@': case '\r':
            return true;
        default:
            break;
        }
    }
    return text.contains(QLatin1String("www."), Qt::CaseInsensitive);
}

// The reader sees one line of inline text: whatever would start a block there (a heading, a
// list item, a quote, a fence, a rule) is escaped first, and a lone "\r" is no line break.
QString escapeBlockMarkers(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    const auto escapeAt = [&text](qsizetype at) { text.insert(at, QLatin1Char('\\')); };
    // A list marker needs a space after it or the end of the text: `- a` is one and gets escaped,
    // while `-5` and `*word*` are left alone, the latter so that its emphasis is still read.
    const bool listMarker = (first == QLatin1Char('-') || first == QLatin1Char('+') || first == QLatin1Char('*'))
        && (text.size() == 1 || text.at(1).isSpace());
    // A rule: three or more of one of "-*_", spaces between.
    const bool rule = (first == QLatin1Char('-') || first == QLatin1Char('*') || first == QLatin1Char('_'))
        && text.count(first) >= 3
        && std::all_of(text.cbegin(), text.cend(), [first](QChar c) { return c == first || c == QLatin1Char(' '); });
    if (first == QLatin1Char('#') || first == QLatin1Char('>') || first == QLatin1Char('|') || listMarker || rule
        || text.startsWith(QLatin1String("~~~")) || text.startsWith(QLatin1String("```"))) {
        // One backslash before the first character is enough to stop it from opening a block, and
        // the reader drops it again: `# a` goes in as `\# a` and comes out as `# a`.
        escapeAt(0);
        return text;
    }
    // In a numbered item the backslash belongs before the dot or bracket, since one before a digit
    // would stay visible: `12. x` becomes `12\. x`. A plain `2024` is not touched.
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    if (digits > 0 && digits < text.size()
        && (text.at(digits) == QLatin1Char('.') || text.at(digits) == QLatin1Char(')')))
        escapeAt(digits);
    return text;
}

// Starts from a copy of `base` and only adds to it, so the strike of a done task or the weight of
// a heading holds under each mark. The link part comes last and its colour replaces the base
// colour, while the background of code stays: a link inside code marks shows both.
QTextCharFormat markedFormat(const QTextCharFormat &base, const InlineMarks &mark, const Style &style)
{
    QTextCharFormat f = base;
    if (mark.bold)
        f.setFontWeight(QFont::Bold);
    if (mark.italic)
        f.setFontItalic(true);
    if (mark.strike)
        f.setFontStrikeOut(true);
    if (mark.code) {
        f.setFontFamilies(style.monospace.families());
        f.setFontFixedPitch(true);
        f.setBackground(style.box);
    }
    if (!mark.href.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(mark.href);
        f.setForeground(style.accent);
        f.setFontUnderline(true);
    }
    return f;
}

// A size of 13 is set as 9.75 points, which is 13 pixels at 96 dots per inch.
QTextCharFormat fontFormat(const QFont &font, qreal points, bool bold, const QColor &colour)
{
    QTextCharFormat f;
    f.setFontFamilies(font.families());
    f.setFontPointSize(points * 0.75); // sizes are points used as logical pixels
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setForeground(colour);
    return f;
}

// An empty text document already holds one block. The first call formats that block instead of
// inserting another, which would leave a blank line on top. `first` is changed for the caller, so
// the calls of one run have to share the same variable.
void newBlock(QTextCursor &cursor, bool &first, const QTextBlockFormat &format)
{
    if (first) {
        cursor.setBlockFormat(format);
        first = false;
    } else {
        cursor.insertBlock(format);
    }
}

QTextBlockFormat spaced(qreal top = 5, qreal bottom = 5)
{
    QTextBlockFormat f;
    f.setTopMargin(top);
    f.setBottomMargin(bottom);
    return f;
}

// A rule is an empty block of its own, so a heading with a rule takes up two blocks, and whatever
// follows has to open a new one.
void insertRule(QTextCursor &cursor, bool &first, const QColor &colour)
{
    QTextBlockFormat f = spaced(4, 4);
    f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    f.setBackground(colour);
    newBlock(cursor, first, f);
}


}

namespace {

// The first three properties sit on block formats, the last three on the character format of a
// task box. The offsets must stay clear of those in MarkdownPictures, which begin at 0x4e0.
constexpr int kMarkProperty = QTextFormat::UserProperty + 0x4d0;
constexpr int kGroupProperty = QTextFormat::UserProperty + 0x4d1;
constexpr int kHeaderProperty = QTextFormat::UserProperty + 0x4d2;
constexpr int kDoneProperty = QTextFormat::UserProperty + 0x4d3;
constexpr int kLabelProperty = QTextFormat::UserProperty + 0x4d4;
constexpr int kColourProperty = QTextFormat::UserProperty + 0x4d5;

// The group is the index of the Markdown block in its list. The text blocks made from one Markdown
// block share it, such as the rows of a table, so two tables in a row can still be told apart.
void setMark(QTextBlockFormat &format, Mark mark, qsizetype group)
{
    format.setProperty(kMarkProperty, int(mark));
    format.setProperty(kGroupProperty, int(group));
}

}

BlockMark markOf(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    BlockMark mark;
    mark.mark = Mark(format.intProperty(kMarkProperty));
    // `intProperty` gives 0 for a property that is not set, and 0 is also the group of the first
    // block in the list; -1 therefore stands for no group.
    mark.group = format.hasProperty(kGroupProperty) ? format.intProperty(kGroupProperty) : -1;
    mark.header = format.boolProperty(kHeaderProperty);
    return mark;
}

// The text that stands for an object character. A picture gives its alt text whoever asks, a task
// box gives its label only when `forReader` is set, and ordinary text gives an empty string.
QString objectText(const QTextCharFormat &format, bool forReader)
{
    if (format.objectType() == MarkdownPictures::kObject)
        return format.stringProperty(MarkdownPictures::kAltProperty);
    return format.objectType() == kTaskBoxObject && forReader ? format.stringProperty(kLabelProperty) : QString();
}

TaskBoxes &TaskBoxes::shared()
{
    // Sizing and drawing take what they need from the format they are given, so one instance can
    // serve many documents. It is never deleted, so a document destroyed late in shutdown does not
    // outlive its handler.
    static TaskBoxes *boxes = new TaskBoxes; // lives until the process ends
    return *boxes;
}

QSizeF TaskBoxes::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    // As tall as the text's capitals and a little more, then the 8-point gap to the text.
    const qreal side = std::round(QFontMetricsF(format.toCharFormat().font()).ascent() * 0.85);
    // With an ascent of 12 the side is round(10.2) = 10, and the object is 18 wide and 10 tall.
    // `drawObject` takes the side back from the height, so the gap may be added to the width only.
    return {side + 8, side};
}

void TaskBoxes::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format)
{
    const qreal side = rect.height();
    // The outline is 1.2 wide and reaches 0.6 beyond its path; the inset of 0.75 keeps it inside
    // the object's rectangle.
    const QRectF box(rect.left() + 0.75, rect.top() + 0.75, side - 1.5, side - 1.5);
    const QColor colour = format.colorProperty(kColourProperty);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (format.boolProperty(kDoneProperty)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawRoundedRect(box, side * 0.2, side * 0.2);
        // The tick is never thinner than 1.2; above a side of 10, 12 percent of the side is the
        // larger value. Its corners below are fractions of the box, so the shape scales along.
        QPen tick(Qt::white, std::max(1.2, side * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(tick);
        painter->setBrush(Qt::NoBrush);
        const QPointF points[] = {box.topLeft() + QPointF(box.width() * 0.24, box.height() * 0.52),
                                  box.topLeft() + QPointF(box.width() * 0.43, box.height() * 0.71),
                                  box.topLeft() + QPointF(box.width() * 0.77, box.height() * 0.31)};
        painter->drawPolyline(points, 3);
    } else {
        painter->setPen(QPen(colour, 1.2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, side * 0.2, side * 0.2);
    }
    painter->restore();
}

// Qt calls this when a document wants an outside resource such as an image. The empty answer means
// that reading a line opens nothing; the call is merely counted.
QVariant QuietDocument::loadResource(int, const QUrl &)
{
    ++m_refused;
    return {};
}

namespace {

// One reader for the marks of every line drawn on this thread: making a document per line
// would cost more than reading the line.
QuietDocument &markReader()
{
    // Each `setMarkdown` replaces the whole content, so the pieces have to be copied out before
    // the next line is read on the same thread. One reader per thread also means that no lock is
    // needed.
    thread_local QuietDocument reader;
    reader.setUndoRedoEnabled(false);
    return reader;
}

// Qt's GitHub dialect: md4c's flags (underline for "_" among them), without HTML.
constexpr unsigned kInlineFlags =
    unsigned(QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML));

// Adds a piece, joined to the last when their marks are alike (as the document joins
// fragments of one format).
void addPiece(QList<InlinePiece> &pieces, QString text, const InlineMarks &marks)
{
    // In a drawn document this character stands for an object, so one that comes with the text is
    // taken out. A line separator becomes a space to keep the piece on one line.
    text.replace(QChar::ObjectReplacementCharacter, QString());
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    // A picture is a piece of its own, even one without alt text.
    if (text.isEmpty() && marks.picture.isEmpty())
        return;
    // The picture test comes on top of the comparison because two neighbouring pictures with the
    // same address have equal marks and would otherwise melt into one.
    if (!pieces.isEmpty() && pieces.last().marks == marks && marks.picture.isEmpty())
        pieces.last().text += text;
    else
        pieces.append({std::move(text), marks});
}

// md4c's events for a line that is one plain paragraph of emphasis, strong emphasis,
// strike-through, code spans and links: the pieces as Qt's import makes them. Anything
// else stops the reading, and the import reads the line instead.
struct QuickReading {
    QList<InlinePiece> pieces;
    // The marks in force, innermost last. The unmarked entry at the bottom is never removed, so
    // `last()` is valid for text outside all spans.
    QList<InlineMarks> stack{InlineMarks()};
    int paragraphs = 0;
    // Cleared as soon as something turns up that this reader does not handle; the pieces gathered
    // so far are then worthless.
    bool covered = true;

    static int enterBlock(MD_BLOCKTYPE type, void *, void *data)
    {
        auto *reading = static_cast<QuickReading *>(data);
        if (type == MD_BLOCK_DOC)
            return 0;
        // The count goes up with each paragraph, so a second one fails the test and falls through
        // to the refusal. A result other than 0 makes md4c stop and hand that value back from
        // `md_parse`.
        if (type == MD_BLOCK_P && reading->paragraphs++ == 0)
            return 0;
        reading->covered = false;
        return 1;
    }
    static int leaveBlock(MD_BLOCKTYPE, void *, void *) { return 0; }
    static int enterSpan(MD_SPANTYPE type, void *detail, void *data)
    {
        auto *reading = static_cast<QuickReading *>(data);
        // A span starts from the marks around it, which is how nesting adds up: emphasis inside
        // strong emphasis is both bold and italic, and text inside a link keeps its address.
        InlineMarks marks = reading->stack.last();
        switch (type) {
        case MD_SPAN_EM: marks.italic = true; break;
        case MD_SPAN_STRONG: marks.bold = true; break;
        case MD_SPAN_DEL: marks.strike = true; break;
        case MD_SPAN_CODE:
            // The import gives code its own font, which drops weight, slant and strike.
            marks.code = true;
            marks.bold = marks.italic = marks.strike = false;
            break;
        case MD_SPAN_U: break; // underlined by the import, a look the view does not keep
        case MD_SPAN_A: {
            const MD_ATTRIBUTE &href = static_cast<MD_SPAN_A_DETAIL *>(detail)->href;
            // md4c passes text with a length and without a closing zero, so the size has to be
            // given.
            marks.href = QString::fromUtf8(href.text, qsizetype(href.size));
            break;
        }
        // Pictures end up here, among others. A line with a picture is thus read by the import,
        // and `importedPieces` is the place where `picture` gets its address.
        default:
            reading->covered = false;
            return 1;
        }
        reading->stack.append(marks);
        return 0;
    }
    static int leaveSpan(MD_SPANTYPE, void *, void *data)
    {
        auto *reading = static_cast<QuickReading *>(data);
        if (reading->stack.size() > 1)
            reading->stack.removeLast();
        return 0;
    }
    static int text(MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size, void *data)
    {
        auto *reading = static_cast<QuickReading *>(data);
        switch (type) {
        case MD_TEXT_NORMAL:
        case MD_TEXT_CODE:
            addPiece(reading->pieces, QString::fromUtf8(text, qsizetype(size)), reading->stack.last());
            return 0;
        case MD_TEXT_NULLCHAR:
            addPiece(reading->pieces, QString(QChar(0xFFFD)), reading->stack.last());
            return 0;
        // Entities such as `&amp;` arrive as a type of their own, as do line breaks; the import
        // decodes them.
        default:
            reading->covered = false;
            return 1;
        }
    }
};

// Characters the import's cursor turns into block breaks of its own.
bool breaksBlocks(const QString &text)
{
    for (const QChar c : text)
        if (c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            return true;
    return false;
}

}

// Lets Qt import the line as a small document and reads the marks back from its character formats.
// It is the reference for `quickPieces`: a change to the marks here has to be matched there, or a
// line would look different depending on which reader took it.
QList<InlinePiece> importedPieces(const QString &text)
{
    if (!mayHoldMarks(text))
        return text.isEmpty() ? QList<InlinePiece>() : QList<InlinePiece>{{text, {}}};
    QuietDocument &reader = markReader();
    reader.setMarkdown(escapeBlockMarkers(text), QTextDocument::MarkdownFeatures(kInlineFlags));
    QList<InlinePiece> pieces;
    bool firstBlock = true;
    for (QTextBlock block = reader.begin(); block.isValid(); block = block.next()) {
        // Text that still falls into several blocks stays on one line: `a` and `b` parted by a
        // paragraph separator give `a b`.
        if (!firstBlock)
            addPiece(pieces, QStringLiteral(" "), {});
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat mark = fragment.charFormat();
            if (mark.isImageFormat()) {
                // A picture: its address and its alt text, drawn by the view's pictures.
                InlineMarks picture;
                // The address is kept as the import gives it. Whether it may be shown is decided
                // later, in `appendInline`.
                picture.picture = mark.toImageFormat().name();
                addPiece(pieces, mark.property(QTextFormat::ImageAltText).toString(), picture);
                continue;
            }
            InlineMarks marks;
            marks.bold = mark.fontWeight() > QFont::Normal;
            marks.italic = mark.fontItalic();
            marks.strike = mark.fontStrikeOut();
            // Code is recognised by its fixed pitch, taken either from the format's own property
            // or from the font made from it.
            marks.code = mark.fontFixedPitch() || mark.font().fixedPitch();
            if (mark.isAnchor())
                marks.href = mark.anchorHref();
            addPiece(pieces, fragment.text(), marks);
        }
    }
    return pieces;
}

// Reads the line with md4c alone, without building a document. No value is not a failure: it means
// that `importedPieces` has to take the line, which includes lines without any mark.
std::optional<QList<InlinePiece>> quickPieces(const QString &text)
{
    if (!mayHoldMarks(text))
        return std::nullopt;
    const QString escaped = escapeBlockMarkers(text);
    // md4c would pass these characters on as text, while the import splits the line at them and
    // the pieces are joined with a space. Refusing such a line keeps the two readers alike.
    if (breaksBlocks(escaped))
        return std::nullopt;
    QuickReading reading;
    const MD_PARSER parser = {0, kInlineFlags, &QuickReading::enterBlock, &QuickReading::leaveBlock,
                              &QuickReading::enterSpan, &QuickReading::leaveSpan, &QuickReading::text,
                              nullptr, nullptr};
    const QByteArray bytes = escaped.toUtf8();
    // Three conditions have to hold: md4c ran to the end, no callback met something foreign, and
    // there was exactly one paragraph. A line such as `[a]: b` only defines a link target and
    // opens no paragraph, so its count stays 0 and the import reads it.
    if (md_parse(bytes.constData(), MD_SIZE(bytes.size()), &parser, &reading) != 0 || !reading.covered
        || reading.paragraphs != 1)
        return std::nullopt;
    return std::move(reading.pieces);
}

QList<InlinePiece> inlinePieces(const QString &text)
{
    if (std::optional<QList<InlinePiece>> quick = quickPieces(text))
        return std::move(*quick);
    return importedPieces(text);
}

void appendInline(QTextCursor &cursor, const QString &text, const QTextCharFormat &base, const Style &style)
{
    if (!mayHoldMarks(text)) {
        cursor.insertText(text, base);
        return;
    }
    for (const InlinePiece &piece : inlinePieces(text)) {
        // A picture becomes an object only when the style brings pictures and its address lies
        // inside their folder. In the other cases control falls through to the insertion below,
        // and the alt text is written like ordinary text.
        if (!piece.marks.picture.isEmpty() && style.pictures) {
            if (const std::optional<QString> path = MarkdownPictures::localPath(style.pictures->folder(), piece.marks.picture)) {
                QTextCharFormat object = base;
                object.setObjectType(MarkdownPictures::kObject);
                object.setProperty(MarkdownPictures::kPathProperty, *path);
                object.setProperty(MarkdownPictures::kAltProperty, piece.text);
                // The picture takes up one position in the document whatever the length of its alt
                // text. Path and alt text travel on the format, where the handler finds them when
                // it is asked for a size.
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
                MarkdownPictures::markHoldsPictures(*cursor.document());
                continue;
            }
        }
        if (!piece.text.isEmpty())
            cursor.insertText(piece.text, markedFormat(base, piece.marks, style));
    }
}

// Goes through the same insertion as a drawing does and takes the plain text of the result, so
// there is no second set of rules for removing marks.
QString shownText(const QString &text)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    appendInline(cursor, text, QTextCharFormat(), Style());
    return document.toPlainText();
}

void begin(QTextDocument &document, const Style &style, bool empty)
{
    document.clear();
    document.setUndoRedoEnabled(false); // a drawing is never undone
    document.setDocumentMargin(0);
    // The handlers have to be in place before objects are inserted, because the layout asks them
    // for the size of each object. They are registered on the layout of this one document, so each
    // document needs its own `begin`.
    if (style.shapes)
        document.documentLayout()->registerHandler(kTaskBoxObject, &TaskBoxes::shared());
    if (style.pictures)
        document.documentLayout()->registerHandler(MarkdownPictures::kObject, style.pictures);
    // The hint fills the block that is already there. The document then no longer counts as empty,
    // so an `append` after it would put its blocks below the hint.
    if (empty) {
        QTextCursor cursor(&document);
        cursor.setBlockFormat(spaced());
        cursor.insertText(style.emptyText, fontFormat(style.font, style.size, false, style.secondary));
    }
}

namespace {

enum class Task : quint8 { none, open, done };

// A bullet's box: "[ ] " open, "[x] " or "[X] " done.
Task taskOf(const MarkdownBlock &block)
{
    if (block.kind != MarkdownBlock::Kind::bullet)
        return Task::none;
    // The space after the bracket is part of the marker: `[x] done` is a task, `[x]done` a plain
    // bullet. `inlineTexts` cuts off the same four characters, so the two have to change together.
    const QString lower = block.text.left(4).toLower();
    return lower == QLatin1String("[ ] ") ? Task::open : lower == QLatin1String("[x] ") ? Task::done : Task::none;
}

}

// `append` relies on the shape of this list. Kinds with a single text give exactly one entry, even
// an empty one, because `front()` is called on it without a test. A table gives its cells row
// after row, the order in which they are drawn.
QStringList inlineTexts(const MarkdownBlock &block)
{
    switch (block.kind) {
    case MarkdownBlock::Kind::heading:
    case MarkdownBlock::Kind::paragraph:
    case MarkdownBlock::Kind::numbered:
    case MarkdownBlock::Kind::quote:
        return {block.text};
    case MarkdownBlock::Kind::bullet:
        return {taskOf(block) == Task::none ? block.text : block.text.mid(4)};
    case MarkdownBlock::Kind::table: {
        QStringList cells;
        for (const QStringList &row : block.rows)
            cells += row;
        return cells;
    }
    case MarkdownBlock::Kind::code:
    case MarkdownBlock::Kind::settings:
    case MarkdownBlock::Kind::rule:
        break;
    }
    return {};
}

// Adds the blocks from `from` up to but not including `to`, at the end of what the document holds;
// a `to` beyond the list is cut to its size. `starts` gets one entry for each block handled, so
// calls over adjoining ranges with the same list keep its indexes in step with `blocks`.
void append(QTextDocument &document, const QList<MarkdownBlock> &blocks, qsizetype from, qsizetype to, const Style &style,
            QList<int> &starts)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // Groups the insertions into one edit, so the layout is told of the change once, at
    // `endEditBlock`, and not after each piece.
    cursor.beginEditBlock();
    bool first = document.isEmpty();
    const qreal size = style.size;
    const QTextCharFormat body = fontFormat(style.font, size, false, style.text);
    const QTextCharFormat secondaryBody = fontFormat(style.font, size, false, style.secondary);

    // Every insertion leaves the cursor at the end, where the next block goes.
    for (qsizetype i = from; i < to && i < blocks.size(); ++i) {
        const MarkdownBlock &b = blocks[i];
        const QStringList marked = inlineTexts(b);
        // The position at which the block is going to start. A new block puts one separator into
        // the document: after `abc` in the first block the cursor stands at 3 and the next block
        // starts at 4. In an empty document the first block is reused and starts at 0.
        const int start = cursor.position() + (first ? 0 : 1);
        switch (b.kind) {
        case MarkdownBlock::Kind::heading: {
            static constexpr int kFactors[] = {24, 19, 16, 14, 13, 13};
            // The factors are sizes for a body size of 13: level 1 is 24 there and 48 at a body
            // size of 26. The clamp keeps a level such as 0 or 9 inside the six entries.
            const int level = std::clamp(b.level, 1, 6);
            newBlock(cursor, first, spaced(level <= 2 ? 12 : 8, 4));
            appendInline(cursor, marked.front(), fontFormat(style.font, size * kFactors[level - 1] / 13, true, style.text), style);
            if (level <= 2)
                insertRule(cursor, first, style.frame);
            break;
        }
        case MarkdownBlock::Kind::paragraph: {
            QTextBlockFormat f = spaced();
            f.setLineHeight(3, QTextBlockFormat::LineDistanceHeight);
            newBlock(cursor, first, f);
            appendInline(cursor, marked.front(), body, style);
            break;
        }
        case MarkdownBlock::Kind::bullet: {
            QTextBlockFormat f = spaced(2, 2);
            // Each level moves the text in by 18: level 0 stands at 4, level 2 at 40.
            f.setLeftMargin(b.level * 18 + 4);
            newBlock(cursor, first, f);
            const Task task = taskOf(b);
            if (task != Task::none && style.shapes) {
                const bool done = task == Task::done;
                // The object character has no look or wording of its own, so this format carries
                // it all: the font decides the size of the box, and state, colour and label are
                // properties that `drawObject` and `objectText` read back.
                QTextCharFormat box = fontFormat(style.font, size, false, style.text);
                box.setObjectType(kTaskBoxObject);
                box.setProperty(kDoneProperty, done);
                box.setProperty(kLabelProperty, done ? style.doneText : style.todoText);
                box.setProperty(kColourProperty, done ? style.accent : style.secondary);
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), box);
                QTextCharFormat text = done ? secondaryBody : body;
                text.setFontStrikeOut(done);
                appendInline(cursor, marked.front(), text, style);
            } else if (task == Task::open) {
                // Without shapes the box is an ordinary character, so it is part of the document's
                // text and no handler has to draw it.
                cursor.insertText(QStringLiteral("☐  "), secondaryBody);
                appendInline(cursor, marked.front(), body, style);
            } else if (task == Task::done) {
                cursor.insertText(QStringLiteral("☑  "), fontFormat(style.font, size, false, style.accent));
                QTextCharFormat done = secondaryBody;
                done.setFontStrikeOut(true);
                appendInline(cursor, marked.front(), done, style);
            } else {
                cursor.insertText(b.level == 0 ? QStringLiteral("•  ") : QStringLiteral("◦  "), secondaryBody);
                appendInline(cursor, marked.front(), body, style);
            }
            break;
        }
        case MarkdownBlock::Kind::numbered: {
            QTextBlockFormat f = spaced(2, 2);
            f.setLeftMargin(b.level * 18 + 2);
            newBlock(cursor, first, f);
            cursor.insertText(b.number + QStringLiteral(".  "), secondaryBody);
            appendInline(cursor, marked.front(), body, style);
            break;
        }
        case MarkdownBlock::Kind::quote: {
            QTextBlockFormat f = spaced();
            if (style.shapes) {
                // The bar, 3 wide, then 10 to the text; the view draws the bar.
                f.setLeftMargin(13);
                setMark(f, Mark::quoteBar, i);
                newBlock(cursor, first, f);
            } else {
                // Without shapes the bar is a character at the start of the text, in the accent
                // colour at half strength, and the block carries no mark.
                f.setLeftMargin(4);
                newBlock(cursor, first, f);
                QColor quoteBar = style.accent;
                quoteBar.setAlphaF(0.5f);
                cursor.insertText(QStringLiteral("▍ "), fontFormat(style.font, size, false, quoteBar));
            }
            appendInline(cursor, marked.front(), secondaryBody, style);
            break;
        }
        case MarkdownBlock::Kind::code:
        case MarkdownBlock::Kind::settings: {
            // A box of plain lines: a caption, then the lines as typed, never wrapped.
            const bool code = b.kind == MarkdownBlock::Kind::code;
            QTextBlockFormat box;
            if (style.shapes) {
                // Padding 10 on every side of a box the view draws.
                box.setLeftMargin(10);
                box.setRightMargin(10);
                setMark(box, code ? Mark::codeBox : Mark::settingsFrame, i);
            } else {
                box.setBackground(code ? style.box : style.tableBox);
                box.setLeftMargin(0);
            }
            box.setTopMargin(0);
            box.setBottomMargin(0);
            box.setNonBreakableLines(true);
            const QString caption = code ? b.language : style.settingsCaption;
            // With shapes this leaves room for the padding of 10 and as much again outside the
            // box.
            const qreal outside = style.shapes ? 20 : 5;
            const QString pad = style.shapes ? QString() : QStringLiteral("  ");
            // A box may consist of two text blocks, caption and lines. Only its first block gets
            // the outer margin on top and only its last the one below, so that no gap opens
            // between them.
            QTextBlockFormat top = box;
            top.setTopMargin(outside);
            const QStringList rows = code ? b.text.split(QLatin1Char('\n')) : b.lines;
            QTextCharFormat mono = fontFormat(style.monospace, code ? 12 : 11.5, false, style.text);
            mono.setFontFixedPitch(true);
            newBlock(cursor, first, top);
            if (!caption.isEmpty()) {
                cursor.insertText(pad + caption, fontFormat(style.font, 10, true, style.secondary));
                cursor.insertBlock(box);
            }
            // One block for all lines: a line separator keeps them one box and one copy.
            QString lines;
            for (qsizetype r = 0; r < rows.size(); ++r) {
                if (r > 0)
                    lines += QChar::LineSeparator;
                lines += pad + rows[r];
            }
            // With a caption, the lines are in the second block and go without the top margin.
            // Without one, they are in the first block and have to keep it.
            cursor.setBlockFormat(caption.isEmpty() ? top : box);
            cursor.insertText(lines, mono);
            // Reads the format back instead of starting from `box`, so that a block which is first
            // and last at once keeps its top margin while it gains the bottom one.
            QTextBlockFormat end = cursor.blockFormat();
            end.setBottomMargin(outside);
            cursor.setBlockFormat(end);
            break;
        }
        case MarkdownBlock::Kind::table: {
            if (b.rows.isEmpty())
                break;
            // Rows as lines with tab stops at the columns' widths: a grid without the cost
            // of a table object per table.
            QList<qreal> widths;
            // The first row is drawn bold and therefore measured bold. Font and size have to match
            // those used for the cells below, or the tab stops would not fit the text.
            const QFontMetricsF header(fontFormat(style.font, 12, true, style.text).font());
            const QFontMetricsF cells(fontFormat(style.font, 12, false, style.text).font());
            for (qsizetype r = 0; r < b.rows.size(); ++r) {
                for (qsizetype c = 0; c < b.rows[r].size(); ++c) {
                    // Rows may differ in length. The column index rises by one at a time, so a
                    // single new entry is enough when a row is longer than those before it.
                    if (widths.size() <= c)
                        widths.append(0);
                    widths[c] = std::max(widths[c], (r == 0 ? header : cells).horizontalAdvance(b.rows[r][c]));
                }
            }
            QList<QTextOption::Tab> tabs;
            qreal x = style.shapes ? 0 : 10;
            for (qsizetype c = 0; c + 1 < widths.size(); ++c) {
                // Each stop marks the start of the next column, 16 after the widest cell, so the
                // last column needs none. With shapes, widths of 40, 60 and 30 give stops at 56
                // and 132; without, the count starts at 10 to make room for the two leading
                // spaces, and the stops are 66 and 142.
                x += widths[c] + 16;
                tabs.append(QTextOption::Tab(x, QTextOption::LeftTab));
            }
            qsizetype cell = 0; // the next of `marked`, the cells in order
            for (qsizetype r = 0; r < b.rows.size(); ++r) {
                QTextBlockFormat row;
                const qreal outside = style.shapes ? 20 : 5;
                if (style.shapes) {
                    // Padding 10 around a box as wide as the table, drawn by the view with
                    // a divider under the first row.
                    row.setLeftMargin(10);
                    setMark(row, Mark::tableBox, i);
                    row.setProperty(kHeaderProperty, r == 0);
                } else {
                    row.setBackground(style.tableBox);
                }
                row.setTabPositions(tabs);
                row.setNonBreakableLines(true);
                row.setTopMargin(r == 0 ? outside : 0);
                // The line distance of 6 set below applies to the last row too, so with shapes the
                // margin is 20 - 6 = 14 to leave the same room under the table as above it.
                row.setBottomMargin(r + 1 == b.rows.size() ? (style.shapes ? outside - 6 : 5) : 0);
                row.setLineHeight(6, QTextBlockFormat::LineDistanceHeight);
                newBlock(cursor, first, row);
                const QTextCharFormat f = fontFormat(style.font, 12, r == 0, style.text);
                if (!style.shapes)
                    cursor.insertText(QStringLiteral("  "), f);
                for (qsizetype c = 0; c < b.rows[r].size(); ++c) {
                    if (c > 0)
                        cursor.insertText(QStringLiteral("\t"), f);
                    // `cell` runs on across the rows and matches the flat list because
                    // `inlineTexts` adds empty cells as well. Skipping a cell here without raising
                    // it would shift all the cells after it.
                    appendInline(cursor, marked.at(cell++), f, style);
                }
            }
            break;
        }
        case MarkdownBlock::Kind::rule:
            insertRule(cursor, first, style.frame);
            break;
        }
        // Reached for a table without rows too. Nothing was inserted for it, so its start is the
        // same as that of the block after it, and the list still has one entry per block.
        starts.append(start);
    }
    cursor.endEditBlock();
}

// For an empty list `begin` writes the hint text, `append` adds nothing, and the result is empty
// although the document shows text.
QList<int> build(QTextDocument &document, const QList<MarkdownBlock> &blocks, const Style &style)
{
    begin(document, style, blocks.isEmpty());
    QList<int> starts;
    starts.reserve(blocks.size());
    append(document, blocks, 0, blocks.size(), style, starts);
    return starts;
}

}
