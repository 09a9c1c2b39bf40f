#include "tools/markdown/MarkdownRender.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace MarkdownRender {

namespace {

// Characters that may start a mark or a link; text without any is drawn as it stands,
// without the Markdown reader.
bool mayHoldMarks(const QString &text)
{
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
    const bool listMarker = (first == QLatin1Char('-') || first == QLatin1Char('+') || first == QLatin1Char('*'))
        && (text.size() == 1 || text.at(1).isSpace());
    // A rule: three or more of one of "-*_", spaces between.
    const bool rule = (first == QLatin1Char('-') || first == QLatin1Char('*') || first == QLatin1Char('_'))
        && text.count(first) >= 3
        && std::all_of(text.cbegin(), text.cend(), [first](QChar c) { return c == first || c == QLatin1Char(' '); });
    if (first == QLatin1Char('#') || first == QLatin1Char('>') || first == QLatin1Char('|') || listMarker || rule
        || text.startsWith(QLatin1String("~~~")) || text.startsWith(QLatin1String("```"))) {
        escapeAt(0);
        return text;
    }
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    if (digits > 0 && digits < text.size()
        && (text.at(digits) == QLatin1Char('.') || text.at(digits) == QLatin1Char(')')))
        escapeAt(digits);
    return text;
}

QTextCharFormat markedFormat(const QTextCharFormat &base, const QTextCharFormat &mark, const Style &style)
{
    QTextCharFormat f = base;
    if (mark.fontWeight() > QFont::Normal)
        f.setFontWeight(QFont::Bold);
    if (mark.fontItalic())
        f.setFontItalic(true);
    if (mark.fontStrikeOut())
        f.setFontStrikeOut(true);
    if (mark.fontFixedPitch() || mark.font().fixedPitch()) {
        f.setFontFamilies(style.monospace.families());
        f.setFontFixedPitch(true);
        f.setBackground(style.box);
    }
    if (mark.isAnchor() && !mark.anchorHref().isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(mark.anchorHref());
        f.setForeground(style.accent);
        f.setFontUnderline(true);
    }
    return f;
}

QTextCharFormat fontFormat(const QFont &font, qreal points, bool bold, const QColor &colour)
{
    QTextCharFormat f;
    f.setFontFamilies(font.families());
    f.setFontPointSize(points * 0.75); // sizes are points used as logical pixels
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setForeground(colour);
    return f;
}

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

void insertRule(QTextCursor &cursor, bool &first, const QColor &colour)
{
    QTextBlockFormat f = spaced(4, 4);
    f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    f.setBackground(colour);
    newBlock(cursor, first, f);
}


}

namespace {

constexpr int kMarkProperty = QTextFormat::UserProperty + 0x4d0;
constexpr int kGroupProperty = QTextFormat::UserProperty + 0x4d1;
constexpr int kHeaderProperty = QTextFormat::UserProperty + 0x4d2;
constexpr int kDoneProperty = QTextFormat::UserProperty + 0x4d3;
constexpr int kLabelProperty = QTextFormat::UserProperty + 0x4d4;
constexpr int kColourProperty = QTextFormat::UserProperty + 0x4d5;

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
    mark.group = format.hasProperty(kGroupProperty) ? format.intProperty(kGroupProperty) : -1;
    mark.header = format.boolProperty(kHeaderProperty);
    return mark;
}

QString objectText(const QTextCharFormat &format)
{
    return format.objectType() == kTaskBoxObject ? format.stringProperty(kLabelProperty) : QString();
}

TaskBoxes &TaskBoxes::shared()
{
    static TaskBoxes *boxes = new TaskBoxes; // lives until the process ends
    return *boxes;
}

QSizeF TaskBoxes::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    // As tall as the text's capitals and a little more, then the 8-point gap to the text.
    const qreal side = std::round(QFontMetricsF(format.toCharFormat().font()).ascent() * 0.85);
    return {side + 8, side};
}

void TaskBoxes::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format)
{
    const qreal side = rect.height();
    const QRectF box(rect.left() + 0.75, rect.top() + 0.75, side - 1.5, side - 1.5);
    const QColor colour = format.colorProperty(kColourProperty);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (format.boolProperty(kDoneProperty)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawRoundedRect(box, side * 0.2, side * 0.2);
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
    thread_local QuietDocument reader;
    reader.setUndoRedoEnabled(false);
    return reader;
}

}

void appendInline(QTextCursor &cursor, const QString &text, const QTextCharFormat &base, const Style &style)
{
    if (!mayHoldMarks(text)) {
        cursor.insertText(text, base);
        return;
    }
    QuietDocument &reader = markReader();
    reader.setMarkdown(escapeBlockMarkers(text),
                       QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML));
    bool firstBlock = true;
    for (QTextBlock block = reader.begin(); block.isValid(); block = block.next()) {
        if (!firstBlock)
            cursor.insertText(QStringLiteral(" "), base);
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat mark = fragment.charFormat();
            if (mark.isImageFormat()) {
                // A picture is never loaded: its alt text stands in its place.
                const QString alt = mark.property(QTextFormat::ImageAltText).toString();
                if (!alt.isEmpty())
                    cursor.insertText(alt, base);
                continue;
            }
            QString piece = fragment.text();
            piece.replace(QChar::ObjectReplacementCharacter, QString());
            piece.replace(QChar::LineSeparator, QLatin1Char(' '));
            if (!piece.isEmpty())
                cursor.insertText(piece, markedFormat(base, mark, style));
        }
    }
}

QString shownText(const QString &text)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    appendInline(cursor, text, QTextCharFormat(), Style());
    return document.toPlainText();
}

namespace {

qreal textWidth(const QString &text, const QTextCharFormat &format)
{
    return QFontMetricsF(format.font()).horizontalAdvance(text);
}

}

void begin(QTextDocument &document, const Style &style, bool empty)
{
    document.clear();
    document.setUndoRedoEnabled(false); // a drawing is never undone
    document.setDocumentMargin(0);
    if (style.shapes)
        document.documentLayout()->registerHandler(kTaskBoxObject, &TaskBoxes::shared());
    if (empty) {
        QTextCursor cursor(&document);
        cursor.setBlockFormat(spaced());
        cursor.insertText(style.emptyText, fontFormat(style.font, style.size, false, style.secondary));
    }
}

void append(QTextDocument &document, const QList<MarkdownBlock> &blocks, qsizetype from, qsizetype to, const Style &style,
            QList<int> &starts)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    bool first = document.isEmpty();
    const qreal size = style.size;
    const QTextCharFormat body = fontFormat(style.font, size, false, style.text);
    const QTextCharFormat secondaryBody = fontFormat(style.font, size, false, style.secondary);

    for (qsizetype i = from; i < to && i < blocks.size(); ++i) {
        const MarkdownBlock &b = blocks[i];
        cursor.movePosition(QTextCursor::End);
        const int start = cursor.position() + (first ? 0 : 1);
        switch (b.kind) {
        case MarkdownBlock::Kind::heading: {
            static constexpr int kFactors[] = {24, 19, 16, 14, 13, 13};
            const int level = std::clamp(b.level, 1, 6);
            newBlock(cursor, first, spaced(level <= 2 ? 12 : 8, 4));
            appendInline(cursor, b.text, fontFormat(style.font, size * kFactors[level - 1] / 13, true, style.text), style);
            if (level <= 2)
                insertRule(cursor, first, style.frame);
            break;
        }
        case MarkdownBlock::Kind::paragraph: {
            QTextBlockFormat f = spaced();
            f.setLineHeight(3, QTextBlockFormat::LineDistanceHeight);
            newBlock(cursor, first, f);
            appendInline(cursor, b.text, body, style);
            break;
        }
        case MarkdownBlock::Kind::bullet: {
            QTextBlockFormat f = spaced(2, 2);
            f.setLeftMargin(b.level * 18 + 4);
            newBlock(cursor, first, f);
            const QString lower = b.text.left(4).toLower();
            const bool task = lower == QLatin1String("[ ] ") || lower == QLatin1String("[x] ");
            if (task && style.shapes) {
                const bool done = lower != QLatin1String("[ ] ");
                QTextCharFormat box = fontFormat(style.font, size, false, style.text);
                box.setObjectType(kTaskBoxObject);
                box.setProperty(kDoneProperty, done);
                box.setProperty(kLabelProperty, done ? style.doneText : style.todoText);
                box.setProperty(kColourProperty, done ? style.accent : style.secondary);
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), box);
                QTextCharFormat text = done ? secondaryBody : body;
                text.setFontStrikeOut(done);
                appendInline(cursor, b.text.mid(4), text, style);
            } else if (lower == QLatin1String("[ ] ")) {
                cursor.insertText(QStringLiteral("☐  "), secondaryBody);
                appendInline(cursor, b.text.mid(4), body, style);
            } else if (lower == QLatin1String("[x] ")) {
                cursor.insertText(QStringLiteral("☑  "), fontFormat(style.font, size, false, style.accent));
                QTextCharFormat done = secondaryBody;
                done.setFontStrikeOut(true);
                appendInline(cursor, b.text.mid(4), done, style);
            } else {
                cursor.insertText(b.level == 0 ? QStringLiteral("•  ") : QStringLiteral("◦  "), secondaryBody);
                appendInline(cursor, b.text, body, style);
            }
            break;
        }
        case MarkdownBlock::Kind::numbered: {
            QTextBlockFormat f = spaced(2, 2);
            f.setLeftMargin(b.level * 18 + 2);
            newBlock(cursor, first, f);
            cursor.insertText(b.number + QStringLiteral(".  "), secondaryBody);
            appendInline(cursor, b.text, body, style);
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
                f.setLeftMargin(4);
                newBlock(cursor, first, f);
                QColor quoteBar = style.accent;
                quoteBar.setAlphaF(0.5f);
                cursor.insertText(QStringLiteral("▍ "), fontFormat(style.font, size, false, quoteBar));
            }
            appendInline(cursor, b.text, secondaryBody, style);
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
            const qreal outside = style.shapes ? 20 : 5;
            const QString pad = style.shapes ? QString() : QStringLiteral("  ");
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
            cursor.setBlockFormat(caption.isEmpty() ? top : box);
            cursor.insertText(lines, mono);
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
            for (qsizetype r = 0; r < b.rows.size(); ++r) {
                const QTextCharFormat f = fontFormat(style.font, 12, r == 0, style.text);
                for (qsizetype c = 0; c < b.rows[r].size(); ++c) {
                    if (widths.size() <= c)
                        widths.append(0);
                    widths[c] = std::max(widths[c], textWidth(b.rows[r][c], f));
                }
            }
            QList<QTextOption::Tab> tabs;
            qreal x = style.shapes ? 0 : 10;
            for (qsizetype c = 0; c + 1 < widths.size(); ++c) {
                x += widths[c] + 16;
                tabs.append(QTextOption::Tab(x, QTextOption::LeftTab));
            }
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
                row.setBottomMargin(r + 1 == b.rows.size() ? (style.shapes ? outside - 6 : 5) : 0);
                row.setLineHeight(6, QTextBlockFormat::LineDistanceHeight);
                newBlock(cursor, first, row);
                const QTextCharFormat f = fontFormat(style.font, 12, r == 0, style.text);
                if (!style.shapes)
                    cursor.insertText(QStringLiteral("  "), f);
                for (qsizetype c = 0; c < b.rows[r].size(); ++c) {
                    if (c > 0)
                        cursor.insertText(QStringLiteral("\t"), f);
                    appendInline(cursor, b.rows[r][c], f, style);
                }
            }
            break;
        }
        case MarkdownBlock::Kind::rule:
            insertRule(cursor, first, style.frame);
            break;
        }
        starts.append(start);
    }
    cursor.endEditBlock();
}

QList<int> build(QTextDocument &document, const QList<MarkdownBlock> &blocks, const Style &style)
{
    begin(document, style, blocks.isEmpty());
    QList<int> starts;
    starts.reserve(blocks.size());
    append(document, blocks, 0, blocks.size(), style, starts);
    return starts;
}

}
