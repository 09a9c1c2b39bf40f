#include "tools/markdown/MarkdownRender.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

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

QTextFrameFormat boxFormat(const QColor &fill, const QColor &border)
{
    QTextFrameFormat f;
    f.setPadding(10);
    f.setTopMargin(5);
    f.setBottomMargin(5);
    if (fill.isValid())
        f.setBackground(fill);
    if (border.isValid()) {
        f.setBorder(1);
        f.setBorderBrush(border);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    } else {
        f.setBorder(0);
    }
    return f;
}

// Each block starts with a character that carries its anchor name.
void markStart(QTextDocument &document, int position, int index)
{
    QTextCursor c(&document);
    c.setPosition(position);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setAnchorNames({anchorName(index)});
    c.mergeCharFormat(f);
}

}

QVariant QuietDocument::loadResource(int, const QUrl &)
{
    ++m_refused;
    return {};
}

QString anchorName(int index)
{
    return QStringLiteral("markdown-block-") + QString::number(index);
}

void appendInline(QTextCursor &cursor, const QString &text, const QTextCharFormat &base, const Style &style)
{
    if (!mayHoldMarks(text)) {
        cursor.insertText(text, base);
        return;
    }
    QuietDocument reader;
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

QList<int> build(QTextDocument &document, const QList<MarkdownBlock> &blocks, const Style &style)
{
    document.clear();
    document.setDocumentMargin(0);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    QList<int> starts;
    starts.reserve(blocks.size());
    bool first = true;
    const qreal size = style.size;
    const QTextCharFormat body = fontFormat(style.font, size, false, style.text);
    const QTextCharFormat secondaryBody = fontFormat(style.font, size, false, style.secondary);

    if (blocks.isEmpty()) {
        newBlock(cursor, first, spaced());
        cursor.insertText(style.emptyText, secondaryBody);
    }
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const MarkdownBlock &b = blocks[i];
        cursor.movePosition(QTextCursor::End);
        int start = cursor.position() + (first ? 0 : 1);
        switch (b.kind) {
        case MarkdownBlock::Kind::heading: {
            static constexpr int kFactors[] = {24, 19, 16, 14, 13, 13};
            const int level = std::clamp(b.level, 1, 6);
            QTextBlockFormat f = spaced(level <= 2 ? 12 : 8, 4);
            newBlock(cursor, first, f);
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
            if (lower == QLatin1String("[ ] ")) {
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
            f.setLeftMargin(13);
            // The bar at the leading edge: a thin border drawn as the block's left side.
            f.setProperty(QTextFormat::BlockQuoteLevel, 1);
            newBlock(cursor, first, f);
            QTextCharFormat bar = fontFormat(style.font, size, false, style.accent);
            QColor quoteBar = style.accent;
            quoteBar.setAlphaF(0.5f);
            bar.setForeground(quoteBar);
            cursor.insertText(QStringLiteral("▍ "), bar);
            appendInline(cursor, b.text, secondaryBody, style);
            break;
        }
        case MarkdownBlock::Kind::code:
        case MarkdownBlock::Kind::settings: {
            const bool code = b.kind == MarkdownBlock::Kind::code;
            first = false;
            QTextFrame *frame = cursor.insertFrame(code ? boxFormat(style.box, {}) : boxFormat({}, style.frame));
            QTextCursor inside = frame->firstCursorPosition();
            start = inside.position();
            bool firstInside = true;
            const QString caption = code ? b.language : style.settingsCaption;
            QTextCharFormat captionFormat = fontFormat(style.font, 10, true, style.secondary);
            if (!caption.isEmpty()) {
                newBlock(inside, firstInside, spaced(0, 4));
                inside.insertText(caption, captionFormat);
            }
            QTextCharFormat mono = fontFormat(style.monospace, code ? 12 : 11.5, false, style.text);
            mono.setFontFixedPitch(true);
            QTextBlockFormat lines = spaced(0, 0);
            lines.setNonBreakableLines(code); // code lines never wrap
            newBlock(inside, firstInside, lines);
            const QStringList rows = code ? b.text.split(QLatin1Char('\n')) : b.lines;
            // One paragraph per line; U+2028 would let the editor's selection copy them apart.
            inside.insertText(rows.join(QChar::LineSeparator), mono);
            break;
        }
        case MarkdownBlock::Kind::table: {
            if (b.rows.isEmpty())
                break;
            first = false;
            int columns = 0;
            for (const QStringList &row : b.rows)
                columns = std::max(columns, int(row.size()));
            QTextTableFormat f;
            f.setBorder(0);
            f.setCellPadding(3);
            f.setCellSpacing(0);
            f.setPadding(10);
            f.setTopMargin(5);
            f.setBottomMargin(5);
            f.setBackground(style.tableBox);
            QTextTable *table = cursor.insertTable(int(b.rows.size()), std::max(columns, 1), f);
            start = table->cellAt(0, 0).firstCursorPosition().position();
            for (int r = 0; r < b.rows.size(); ++r) {
                for (int c = 0; c < b.rows[r].size(); ++c) {
                    QTextCursor cell = table->cellAt(r, c).firstCursorPosition();
                    QTextCharFormat cellFormat = fontFormat(style.font, 12, r == 0, style.text);
                    QTextTableCellFormat cellBox;
                    cellBox.setRightPadding(16);
                    if (r == 0) {
                        // The divider under the first row.
                        cellBox.setBottomBorder(1);
                        cellBox.setBottomBorderBrush(style.frame);
                        cellBox.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                    }
                    table->cellAt(r, c).setFormat(cellBox);
                    appendInline(cell, b.rows[r][c], cellFormat, style);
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
    for (qsizetype i = 0; i < starts.size(); ++i)
        if (starts[i] < document.characterCount() - 1)
            markStart(document, starts[i], int(i));
    return starts;
}

}
