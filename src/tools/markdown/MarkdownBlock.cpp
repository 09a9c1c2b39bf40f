#include "tools/markdown/MarkdownBlock.h"

#include <QRegularExpression>

namespace {

// Whitespace as the dialect trims it: tabs and space separators, never line breaks (a lone
// "\r" stays an ordinary character).
bool mdIsTrimSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString mdTrimmed(QStringView s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && mdIsTrimSpace(s[begin]))
        ++begin;
    while (end > begin && mdIsTrimSpace(s[end - 1]))
        --end;
    return s.mid(begin, end - begin).toString();
}

constexpr auto kMdPatternOptions = QRegularExpression::UseUnicodePropertiesOption;

// Closing hashes go only after whitespace, as CommonMark has it, so "## C#" keeps "C#".
const QRegularExpression &mdHeadingPattern()
{
    static const QRegularExpression re(QStringLiteral("^(#{1,6})\\s+(.*?)(?:\\s+#+)?\\s*$"), kMdPatternOptions);
    return re;
}
const QRegularExpression &mdBulletPattern()
{
    static const QRegularExpression re(QStringLiteral("^[-*+]\\s+(.*)$"), kMdPatternOptions);
    return re;
}
const QRegularExpression &mdNumberedPattern()
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)[.)]\\s+(.*)$"), kMdPatternOptions);
    return re;
}

bool mdIsRule(const QString &t)
{
    if (t.size() <= 2)
        return false;
    const QChar first = t.front();
    if (first != QLatin1Char('-') && first != QLatin1Char('*') && first != QLatin1Char('_'))
        return false;
    for (QChar c : t)
        if (c != QLatin1Char(' ') && c != first)
            return false;
    return true;
}

int mdIndentLevel(QStringView line)
{
    int width = 0;
    for (QChar c : line) {
        if (c == QLatin1Char(' '))
            width += 1;
        else if (c == QLatin1Char('\t'))
            width += 4;
        else
            break;
    }
    return width / 2;
}

QStringList mdTableRow(const QString &t)
{
    qsizetype begin = 0, end = t.size();
    while (begin < end && t[begin] == QLatin1Char('|'))
        ++begin;
    while (end > begin && t[end - 1] == QLatin1Char('|'))
        --end;
    QStringList cells;
    for (QStringView piece : QStringView(t).mid(begin, end - begin).split(QLatin1Char('|')))
        cells.append(mdTrimmed(piece));
    return cells;
}

bool mdIsSeparatorRow(const QStringList &cells)
{
    for (const QString &cell : cells) {
        if (cell.isEmpty())
            return false;
        for (QChar c : cell)
            if (c != QLatin1Char('-') && c != QLatin1Char(':'))
                return false;
    }
    return true;
}

struct MdWalk {
    QList<MarkdownBlock> blocks;
    QStringList paragraph;
    QStringList quote;
    QList<QStringList> table;

    void flush()
    {
        if (!paragraph.isEmpty())
            blocks.append(MarkdownBlock::paragraph(paragraph.join(QLatin1Char(' '))));
        if (!quote.isEmpty())
            blocks.append(MarkdownBlock::quote(quote.join(QLatin1Char(' '))));
        if (!table.isEmpty())
            blocks.append(MarkdownBlock::table(table));
        paragraph.clear();
        quote.clear();
        table.clear();
    }
};

bool mdListsEqual(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!markdownTextsEqual(a[i], b[i]))
            return false;
    return true;
}

bool mdHasCombining(const QString &s)
{
    // Below U+0300 nothing decomposes into, or composes from, another spelling.
    for (QChar c : s)
        if (c.unicode() >= 0x0300)
            return true;
    return false;
}

}

bool markdownTextsEqual(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (!mdHasCombining(a) && !mdHasCombining(b))
        return false;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool MarkdownBlock::operator==(const MarkdownBlock &other) const
{
    if (kind != other.kind || level != other.level || !markdownTextsEqual(text, other.text)
        || !markdownTextsEqual(number, other.number) || !markdownTextsEqual(language, other.language)
        || !mdListsEqual(lines, other.lines) || rows.size() != other.rows.size())
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!mdListsEqual(rows[i], other.rows[i]))
            return false;
    return true;
}

namespace {

MarkdownBlock mdTextBlock(MarkdownBlock::Kind kind, int level, const QString &text)
{
    MarkdownBlock b;
    b.kind = kind;
    b.level = level;
    b.text = text;
    return b;
}

}

MarkdownBlock MarkdownBlock::heading(int level, const QString &text)
{
    return mdTextBlock(Kind::heading, level, text);
}
MarkdownBlock MarkdownBlock::paragraph(const QString &text)
{
    MarkdownBlock b;
    b.text = text;
    return b;
}
MarkdownBlock MarkdownBlock::bullet(int level, const QString &text)
{
    return mdTextBlock(Kind::bullet, level, text);
}
MarkdownBlock MarkdownBlock::numbered(int level, const QString &number, const QString &text)
{
    MarkdownBlock b = mdTextBlock(Kind::numbered, level, text);
    b.number = number;
    return b;
}
MarkdownBlock MarkdownBlock::quote(const QString &text)
{
    return mdTextBlock(Kind::quote, 0, text);
}
MarkdownBlock MarkdownBlock::code(const QString &language, const QString &text)
{
    MarkdownBlock b;
    b.kind = Kind::code;
    b.language = language;
    b.text = text;
    return b;
}
MarkdownBlock MarkdownBlock::settings(const QStringList &lines)
{
    MarkdownBlock b;
    b.kind = Kind::settings;
    b.lines = lines;
    return b;
}
MarkdownBlock MarkdownBlock::table(const QList<QStringList> &rows)
{
    MarkdownBlock b;
    b.kind = Kind::table;
    b.rows = rows;
    return b;
}
MarkdownBlock MarkdownBlock::rule()
{
    MarkdownBlock b;
    b.kind = Kind::rule;
    return b;
}

std::optional<QStringList> MarkdownBlock::matchGroups(const QString &pattern, const QString &string)
{
    const QRegularExpression re(pattern, kMdPatternOptions);
    if (!re.isValid())
        return std::nullopt;
    const QRegularExpressionMatch m = re.match(string);
    if (!m.hasMatch())
        return std::nullopt;
    QStringList groups;
    for (int i = 1; i <= re.captureCount(); ++i)
        groups.append(m.captured(i)); // a group that took no part gives ""
    return groups;
}

QList<MarkdownBlock> MarkdownBlock::parse(const QString &source)
{
    QString text = source;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));

    MdWalk walk;
    qsizetype i = 0;
    if (!lines.isEmpty() && mdTrimmed(lines[0]) == QLatin1String("---")) {
        for (qsizetype c = 1; c < lines.size(); ++c) {
            if (mdTrimmed(lines[c]) != QLatin1String("---"))
                continue;
            QStringList kept;
            for (qsizetype k = 1; k < c; ++k)
                if (!mdTrimmed(lines[k]).isEmpty())
                    kept.append(lines[k].toString());
            walk.blocks.append(settings(kept));
            i = c + 1;
            break;
        }
    }

    for (; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        const QString t = mdTrimmed(line);
        if (t.startsWith(QLatin1String("```")) || t.startsWith(QLatin1String("~~~"))) {
            walk.flush();
            const QString fence = t.left(3);
            const QString language = mdTrimmed(QStringView(t).mid(3));
            QStringList taken;
            ++i;
            for (; i < lines.size(); ++i) {
                if (mdTrimmed(lines[i]).startsWith(fence))
                    break;
                taken.append(lines[i].toString());
            }
            walk.blocks.append(code(language, taken.join(QLatin1Char('\n'))));
            continue; // the closing line, when there is one, is consumed
        }
        if (t.isEmpty()) {
            walk.flush();
            continue;
        }
        if (t.front() == QLatin1Char('#')) {
            const QRegularExpressionMatch m = mdHeadingPattern().match(t);
            if (m.hasMatch()) {
                walk.flush();
                walk.blocks.append(heading(int(m.capturedLength(1)), m.captured(2)));
                continue;
            }
        }
        if (mdIsRule(t)) {
            walk.flush();
            walk.blocks.append(rule());
            continue;
        }
        if (t.front() == QLatin1Char('>')) {
            if (!walk.paragraph.isEmpty() || !walk.table.isEmpty())
                walk.flush();
            walk.quote.append(mdTrimmed(QStringView(t).mid(1)));
            continue;
        }
        if (t.front() == QLatin1Char('|')) {
            if (!walk.paragraph.isEmpty() || !walk.quote.isEmpty())
                walk.flush();
            QStringList row = mdTableRow(t);
            if (!mdIsSeparatorRow(row))
                walk.table.append(std::move(row));
            continue;
        }
        const QChar first = t.front();
        if (first == QLatin1Char('-') || first == QLatin1Char('*') || first == QLatin1Char('+')) {
            const QRegularExpressionMatch m = mdBulletPattern().match(t);
            if (m.hasMatch()) {
                walk.flush();
                walk.blocks.append(bullet(mdIndentLevel(line), m.captured(1)));
                continue;
            }
        } else if (first.isDigit()) {
            const QRegularExpressionMatch m = mdNumberedPattern().match(t);
            if (m.hasMatch()) {
                walk.flush();
                walk.blocks.append(numbered(mdIndentLevel(line), m.captured(1), m.captured(2)));
                continue;
            }
        }
        if (!walk.quote.isEmpty() || !walk.table.isEmpty())
            walk.flush();
        walk.paragraph.append(t);
    }
    walk.flush();
    return walk.blocks;
}
