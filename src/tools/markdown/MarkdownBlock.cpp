/*
 * Splits a Markdown text into a flat list of blocks in one forward pass over its lines, and can
 * redo only the part around an edit. The walk collects paragraph, quote and table lines as pending
 * state and turns them into a block when another kind of line ends them. Wherever nothing is
 * pending it records a checkpoint, a line start with the number of blocks before it. A full parse
 * walks from the front matter to the end; an update restarts at the last checkpoint before the
 * edit and stops as soon as it meets an old checkpoint again. Offsets count in the text after
 * "\r\n" became "\n", so they don't fit the caller's source if that had such line ends.
 */
#include "tools/markdown/MarkdownBlock.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <optional>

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

// With Unicode properties on, \s and \d match beyond ASCII. That keeps the numbered pattern in
// step with QChar::isDigit(), which the walk asks before it tries that pattern.
constexpr auto kMdPatternOptions = QRegularExpression::UseUnicodePropertiesOption;

// Closing hashes go only after whitespace, as CommonMark has it, so "## C#" keeps "C#".
const QRegularExpression &mdHeadingPattern()
{
    // The title is matched lazily so the optional closing run can claim its hashes: "## Title ##"
    // gives "##" and "Title". Whitespace after the opening hashes is required, so "#tag" doesn't
    // match, nor does a run of seven hashes; the walk then reads such a line as paragraph text.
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
    // The digits are captured as text and never converted, so "007." keeps its zeros and a very
    // long number can't overflow.
    static const QRegularExpression re(QStringLiteral("^(\\d+)[.)]\\s+(.*)$"), kMdPatternOptions);
    return re;
}

// Expects a trimmed line. Spaces may stand between the marks but the marks must all be the same,
// so "* * *" is a rule and "*-*" is not.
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

// Needs the line before trimming. Two columns make a level, a tab counts as four and an odd space
// is dropped: three spaces give 1, a tab gives 2.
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

// The outer bars go first, or the split would add an empty cell at each end. "| Sat | Hike |"
// becomes "Sat" and "Hike", while "| | b |" keeps its blank first cell because a space stands
// between the bars. A lone "|" still gives one empty cell, never an empty list.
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

// An empty cell makes this false, so a table row with a blank cell is kept as data. ":---:" and
// "---" both pass.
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

// The blocks finished so far and the lines still waiting to become one. At most one of the three
// pending lists holds anything, since mdWalk flushes the other two before it adds to one. That is
// why the order inside flush() doesn't affect the result.
struct MdWalk {
    QList<MarkdownBlock> blocks;
    QStringList paragraph;
    QStringList quote;
    QList<QStringList> table;

    // Does nothing when nothing is pending, so callers can flush before any block without asking
    // first. It must run before another block is appended, or the pending lines would land after
    // it.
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

// How many characters two texts share at their start; compared a page at a time first.
qsizetype mdCommonHead(QStringView a, QStringView b)
{
    constexpr qsizetype kPage = 2048;
    const qsizetype shortest = std::min(a.size(), b.size());
    qsizetype at = 0;
    // Whole pages are compared as raw bytes, then the loop below finds the exact spot in the first
    // page that differs. For two texts of 5000 characters that first differ at 4500, this loop
    // stops at 4096 and the next one walks the last 404.
    while (at + kPage <= shortest && std::memcmp(a.data() + at, b.data() + at, kPage * sizeof(QChar)) == 0)
        at += kPage;
    while (at < shortest && a[at] == b[at])
        ++at;
    return at;
}

// How many characters they share at their end, leaving the first `head` alone.
qsizetype mdCommonTail(QStringView a, QStringView b, qsizetype head)
{
    constexpr qsizetype kPage = 2048;
    // `head` must not exceed the shorter length. Taking it off keeps the two shared spans from
    // overlapping: "aa" and "aaa" share a head of 2, so room is 0 and the tail is 0, which leaves
    // exactly the one added character between them. Without it the tail would claim the same
    // letters again.
    const qsizetype room = std::min(a.size(), b.size()) - head;
    qsizetype n = 0;
    while (n + kPage <= room
           && std::memcmp(a.data() + a.size() - n - kPage, b.data() + b.size() - n - kPage, kPage * sizeof(QChar)) == 0)
        n += kPage;
    while (n < room && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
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

qsizetype markdownCommonHead(QStringView a, QStringView b)
{
    return mdCommonHead(a, b);
}

qsizetype markdownCommonTail(QStringView a, QStringView b, qsizetype head)
{
    return mdCommonTail(a, b, head);
}

bool markdownTextsEqual(const QString &a, const QString &b)
{
    if (a.size() == b.size() && a == b)
        return true;
    // Only the span where the two differ can differ under normalization, widened on both
    // sides to a character below U+0300: such a character never takes part in a
    // composition with what stands before it, so the texts normalize piece by piece.
    qsizetype head = mdCommonHead(a, b);
    const qsizetype tail = mdCommonTail(a, b, head);
    const auto startsClean = [&](qsizetype p) {
        return (p >= a.size() || a[p].unicode() < 0x0300) && (p >= b.size() || b[p].unicode() < 0x0300);
    };
    // Steps back so that a mark is compared together with its base letter. If both texts start
    // with "e" but one goes on with U+0301 and the other with U+0300, head goes from 1 to 0.
    while (head > 0 && !startsClean(head))
        --head;
    qsizetype aEnd = a.size() - tail, bEnd = b.size() - tail;
    // The tail is the same in both texts, so looking at `a` alone is enough and bEnd can move in
    // step without passing the end of `b`.
    while (aEnd < a.size() && a[aEnd].unicode() >= 0x0300) {
        ++aEnd;
        ++bEnd;
    }
    const QString midA = a.mid(head, aEnd - head);
    const QString midB = b.mid(head, bEnd - head);
    // The spans are known to differ here, and without a character from U+0300 up no other spelling
    // can make them equal. Ordinary edits leave here without the cost of normalizing.
    if (!mdHasCombining(midA) && !mdHasCombining(midB))
        return false;
    return midA.normalized(QString::NormalizationForm_C) == midB.normalized(QString::NormalizationForm_C);
}

bool MarkdownBlock::operator==(const MarkdownBlock &other) const
{
    // Fields a kind doesn't use keep their defaults in the factories below, so comparing all of
    // them is right for every kind. The cheap integer tests come first.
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
    // The kind is left at its default, which is paragraph.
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

// Finds the first match anywhere in the string unless the pattern anchors itself. A pattern
// without groups that matches gives an empty list, which is not the same as no value. The pattern
// is compiled on each call, unlike the ones the walk uses.
std::optional<QStringList> MarkdownBlock::matchGroups(const QString &pattern, const QString &string)
{
    const QRegularExpression re(pattern, kMdPatternOptions);
    if (!re.isValid())
        return std::nullopt;
    const QRegularExpressionMatch m = re.match(string);
    if (!m.hasMatch())
        return std::nullopt;
    QStringList groups;
    // Group 0, the whole match, is left out.
    for (int i = 1; i <= re.captureCount(); ++i)
        groups.append(m.captured(i)); // a group that took no part gives ""
    return groups;
}

namespace {

// The line starting at `at` (without its "\n") and where the next one starts; the text's
// last line ends at its end, one past which nothing is left.
struct MdLine {
    // A view into the parsed text, valid only while that string lives unchanged.
    QStringView text;
    qsizetype next = 0;
};

MdLine mdLineAt(const QString &text, qsizetype at)
{
    const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
    // One past the size, not the size itself, marks the end, because a text ending in "\n" still
    // has an empty last line. For "a\n" the lines start at 0 and 2, the second one is empty, and
    // its `next` is 3.
    if (end < 0)
        return {QStringView(text).mid(at), text.size() + 1};
    return {QStringView(text).mid(at, end - at), end + 1};
}

bool mdAtEnd(const QString &text, qsizetype at)
{
    return at > text.size();
}

// The front matter, when the first line is "---" and a later one closes it: its block and
// the line start after the closing line.
std::optional<std::pair<MarkdownBlock, qsizetype>> mdFrontMatter(const QString &text)
{
    MdLine first = mdLineAt(text, 0);
    if (mdTrimmed(first.text) != QLatin1String("---"))
        return std::nullopt;
    QStringList kept;
    for (qsizetype at = first.next; !mdAtEnd(text, at);) {
        const MdLine line = mdLineAt(text, at);
        const QString t = mdTrimmed(line.text);
        if (t == QLatin1String("---"))
            return std::make_pair(MarkdownBlock::settings(kept), line.next);
        if (!t.isEmpty())
            kept.append(line.text.toString());
        at = line.next;
    }
    return std::nullopt;
}

// Walks the lines from `at` on. `stop`, asked at each checkpoint, may end the walk there
// (true); the walk then returns that line start, else one past the end.
template <typename Stop>
qsizetype mdWalk(const QString &text, qsizetype at, MdWalk &walk, QList<MarkdownParse::Checkpoint> &checkpoints, Stop stop)
{
    while (!mdAtEnd(text, at)) {
        // With nothing pending, what follows depends only on the text from here and not on the
        // lines before. This is what makes the offset a place to resume.
        if (walk.paragraph.isEmpty() && walk.quote.isEmpty() && walk.table.isEmpty()) {
            // Asked before the checkpoint is recorded, so the one the walk stops at is not in the
            // list. update() relies on this when it appends the old checkpoints from that one on.
            if (stop(at, walk.blocks.size()))
                return at;
            checkpoints.append({at, walk.blocks.size()});
        }
        const MdLine current = mdLineAt(text, at);
        const QStringView line = current.text;
        at = current.next;
        const QString t = mdTrimmed(line);
        // Fences come first because their content must not be read as Markdown. The inner loop
        // below takes the lines as written and records no checkpoints, so no walk can resume
        // inside a fence.
        if (t.startsWith(QLatin1String("```")) || t.startsWith(QLatin1String("~~~"))) {
            walk.flush();
            const QString fence = t.left(3);
            const QString language = mdTrimmed(QStringView(t).mid(3));
            QStringList taken;
            while (!mdAtEnd(text, at)) {
                const MdLine inner = mdLineAt(text, at);
                at = inner.next; // the closing line, when there is one, is consumed
                // Only the fence's own three characters close it, so "~~~" inside a "```" block
                // stays content. A fence that is never closed runs to the end of the text.
                if (mdTrimmed(inner.text).startsWith(fence))
                    break;
                taken.append(inner.text.toString());
            }
            walk.blocks.append(MarkdownBlock::code(language, taken.join(QLatin1Char('\n'))));
            continue;
        }
        // Must stay ahead of the tests below, which call t.front() and need a non-empty string.
        if (t.isEmpty()) {
            walk.flush();
            continue;
        }
        if (t.front() == QLatin1Char('#')) {
            const QRegularExpressionMatch m = mdHeadingPattern().match(t);
            if (m.hasMatch()) {
                walk.flush();
                walk.blocks.append(MarkdownBlock::heading(int(m.capturedLength(1)), m.captured(2)));
                continue;
            }
        }
        // Must come before the bullet test, since "- - -" would also match as a bullet with the
        // text "- -".
        if (mdIsRule(t)) {
            walk.flush();
            walk.blocks.append(MarkdownBlock::rule());
            continue;
        }
        if (t.front() == QLatin1Char('>')) {
            // Quote lines in a row gather into one block; only a pending paragraph or table has to
            // end here.
            if (!walk.paragraph.isEmpty() || !walk.table.isEmpty())
                walk.flush();
            walk.quote.append(mdTrimmed(QStringView(t).mid(1)));
            continue;
        }
        if (t.front() == QLatin1Char('|')) {
            if (!walk.paragraph.isEmpty() || !walk.quote.isEmpty())
                walk.flush();
            QStringList row = mdTableRow(t);
            // The dashes only mark the table's layout, so such a row is left out wherever it
            // stands. The first row carries no header flag.
            if (!mdIsSeparatorRow(row))
                walk.table.append(std::move(row));
            continue;
        }
        const QChar first = t.front();
        if (first == QLatin1Char('-') || first == QLatin1Char('*') || first == QLatin1Char('+')) {
            const QRegularExpressionMatch m = mdBulletPattern().match(t);
            if (m.hasMatch()) {
                // Each item is a block of its own, with its level measured on the untrimmed line.
                // A line of plain text after it starts a paragraph and does not extend the item.
                walk.flush();
                walk.blocks.append(MarkdownBlock::bullet(mdIndentLevel(line), m.captured(1)));
                continue;
            }
        } else if (first.isDigit()) {
            const QRegularExpressionMatch m = mdNumberedPattern().match(t);
            if (m.hasMatch()) {
                walk.flush();
                walk.blocks.append(MarkdownBlock::numbered(mdIndentLevel(line), m.captured(1), m.captured(2)));
                continue;
            }
        }
        // A plain line ends a quote or table instead of continuing it. Plain lines in a row gather
        // into one paragraph, joined with spaces in flush().
        if (!walk.quote.isEmpty() || !walk.table.isEmpty())
            walk.flush();
        walk.paragraph.append(t);
    }
    // The text's end closes whatever is pending. The early return above needs no flush, as it
    // happens only with nothing pending.
    walk.flush();
    return at;
}

QString mdNormalized(const QString &source)
{
    if (!source.contains(QLatin1Char('\r')))
        return source;
    QString text = source;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

}

MarkdownParse MarkdownParse::full(const QString &source, const std::atomic<bool> *abandoned)
{
    MarkdownParse result;
    result.text = mdNormalized(source);
    MdWalk walk;
    qsizetype at = 0;
    if (auto front = mdFrontMatter(result.text)) {
        walk.blocks.append(std::move(front->first));
        at = front->second;
        result.frontMatterEnd = at;
    }
    // The flag is read only at checkpoints, so a long fence or paragraph is finished first.
    // Relaxed order is enough because the flag only says to stop and no other data is read on the
    // strength of it.
    mdWalk(result.text, at, walk, result.checkpoints,
           [abandoned](qsizetype, qsizetype) { return abandoned && abandoned->load(std::memory_order_relaxed); });
    result.blocks = std::move(walk.blocks);
    return result;
}

// As an example, "a\n\nb\n\nc" has checkpoints at 0, 3 and 6 with 0, 1 and 2 blocks before them.
// Changing "b" to "bb" gives a head of 4 and a tail of 3, so the walk restarts at 3. At 7 it finds
// the old checkpoint 6 (7 less the delta of 1) and stops there. The change is {1, 2, 2}: only the
// block at index 1 is new.
MarkdownParse MarkdownParse::update(const MarkdownParse &old, const QString &source, Change *change,
                                    const std::atomic<bool> *abandoned)
{
    const QString text = mdNormalized(source);
    const QString &before = old.text;
    const auto whole = [&] {
        MarkdownParse result = full(text, abandoned);
        if (change)
            *change = {0, old.blocks.size(), result.blocks.size()};
        return result;
    };
    // The edited span: what both texts share at their start and at their end.
    const qsizetype head = mdCommonHead(before, text);
    const qsizetype tail = mdCommonTail(before, text, head);
    if (head == before.size() && head == text.size()) {
        // Nothing differs, so all blocks count as the kept head and both tails are empty.
        if (change)
            *change = {old.blocks.size(), old.blocks.size(), old.blocks.size()};
        return old;
    }
    // An edit on the first line or inside the front matter may make or unmake it.
    const qsizetype firstLineEnd = before.indexOf(QLatin1Char('\n'));
    if (firstLineEnd < 0 || head <= firstLineEnd)
        return whole();
    // Behind an opening "---" that was never closed, an edit anywhere could add the closing line,
    // so that case is always parsed whole. An edit after complete front matter can't change it.
    if (mdTrimmed(QStringView(before).left(firstLineEnd)) == QLatin1String("---")
        && (old.frontMatterEnd < 0 || head < old.frontMatterEnd))
        return whole();

    // Walk again from the last checkpoint at or before the edit...
    auto from = std::upper_bound(old.checkpoints.cbegin(), old.checkpoints.cend(), head,
                                 [](qsizetype at, const Checkpoint &c) { return at < c.offset; });
    if (from == old.checkpoints.cbegin())
        return whole();
    --from;
    MarkdownParse result;
    result.text = text;
    result.frontMatterEnd = old.frontMatterEnd;
    // Each list is made once at its final size: the blocks and checkpoints before the edit
    // and after it are copied one by one, never through a temporary list or a regrowth.
    const qsizetype keptCheckpoints = from - old.checkpoints.cbegin();
    result.checkpoints.reserve(old.checkpoints.size() + 64);
    for (qsizetype i = 0; i < keptCheckpoints; ++i)
        result.checkpoints.append(old.checkpoints.at(i));
    MdWalk walk;
    walk.blocks.reserve(old.blocks.size() + 64);
    for (qsizetype i = 0; i < from->blocks; ++i)
        walk.blocks.append(old.blocks.at(i));
    // ...until a checkpoint past the edit that the old walk also passed: from there on the
    // lines and the walk's state are the same, so are the blocks.
    const qsizetype delta = text.size() - before.size();
    const qsizetype newTailStart = text.size() - tail;
    qsizetype oldIndex = -1;
    const qsizetype stopped = mdWalk(text, from->offset, walk, result.checkpoints, [&](qsizetype at, qsizetype) {
        if (abandoned && abandoned->load(std::memory_order_relaxed))
            return true; // oldIndex stays -1: what comes back is unfinished
        // Before this point the lines may still hold edited text, so an old checkpoint there
        // proves nothing.
        if (at < newTailStart || at == 0)
            return false;
        const qsizetype oldAt = at - delta;
        auto found = std::lower_bound(old.checkpoints.cbegin(), old.checkpoints.cend(), oldAt,
                                      [](const Checkpoint &c, qsizetype v) { return c.offset < v; });
        // The line starts are the same in the shared tail, but the old walk may have been in the
        // middle of a paragraph or fence here. Then the walk goes on, to the end of the text if
        // need be, as after typing an opening fence.
        if (found == old.checkpoints.cend() || found->offset != oldAt)
            return false;
        oldIndex = found - old.checkpoints.cbegin();
        return true;
    });
    const qsizetype kept = from->blocks;
    // The walk never met the old one again or was abandoned, so no old block after the edit is
    // reused.
    if (oldIndex < 0) {
        result.blocks = std::move(walk.blocks);
        if (change)
            *change = {kept, old.blocks.size(), result.blocks.size()};
        (void)stopped;
        return result;
    }
    const Checkpoint &resume = old.checkpoints[oldIndex];
    const qsizetype newTail = walk.blocks.size();
    // Old checkpoints after the edit move by `delta` characters and `shift` blocks. If the edit
    // added one block, shift is 1 and each later count goes up by one.
    const qsizetype shift = newTail - resume.blocks;
    for (qsizetype i = resume.blocks; i < old.blocks.size(); ++i)
        walk.blocks.append(old.blocks.at(i));
    result.blocks = std::move(walk.blocks);
    for (qsizetype i = oldIndex; i < old.checkpoints.size(); ++i)
        result.checkpoints.append({old.checkpoints[i].offset + delta, old.checkpoints[i].blocks + shift});
    if (change)
        *change = {kept, resume.blocks, newTail};
    return result;
}

QList<MarkdownBlock> MarkdownBlock::parse(const QString &source)
{
    return MarkdownParse::full(source).blocks;
}
