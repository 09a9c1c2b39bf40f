/*
 * Supplies translated example lines of Markdown grouped by topic, and computes the text and caret
 * that result from putting one of them into a document. Positions passed in and returned count
 * characters as a reader sees them, while QString indexes code units, so insert() maps between the
 * two through characterBoundaries(). Nothing here keeps state: the groups are built again on each
 * call, and insert() returns a new text and leaves its input alone.
 */
#include "tools/markdown/MarkdownCheatSheet.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace MarkdownCheatSheet {

namespace {

QString tr(const char *text, const char *comment)
{
    // The comment is passed as the disambiguation, which Qt uses in the lookup along with the
    // text. Changing either one's wording loses the existing translation.
    return QCoreApplication::translate("MarkdownCheatSheet", text, comment);
}

const char *const kGroupComment = "Markdown cheat sheet (F132): a group's heading";

}

QList<Group> groups()
{
    const auto note = [](const char *text, const char *comment) { return std::optional<QString>(tr(text, comment)); };
    // Only the word goes to the translators; the fences and line breaks are joined on below, so a
    // translation can't break the block.
    const QString codeWord = tr("code", "Markdown cheat sheet (F132): the word inside an example code block");
    const QString fence = QStringLiteral("```");
    return {
        {tr("Text", "Markdown cheat sheet (F132): a group's heading; marks within a line of text"),
         {
             {tr("**bold**", "Markdown cheat sheet: keep the two stars each side"), std::nullopt, Kind::mark},
             {tr("*italic*", "Markdown cheat sheet: keep one star each side"), std::nullopt, Kind::mark},
             {tr("~~struck through~~", "Markdown cheat sheet: keep the two tildes each side"), std::nullopt, Kind::mark},
             {tr("`code`", "Markdown cheat sheet: keep one backtick each side"),
              note("Code within a line", "Markdown cheat sheet: a note"), Kind::mark},
             {tr("[a link](https://example.com)", "Markdown cheat sheet: keep the brackets, the parentheses and the address"),
              std::nullopt, Kind::mark},
         }},
        {tr("Headings", kGroupComment),
         {
             {tr("# Title", "Markdown cheat sheet: keep \"# \""),
              note("Listed under On This Page", "Markdown cheat sheet: a note"), Kind::heading},
             {tr("## Section", "Markdown cheat sheet: keep \"## \""), std::nullopt, Kind::heading},
             {tr("### Smaller", "Markdown cheat sheet: keep \"### \""), note("Up to six #", "Markdown cheat sheet: a note"),
              Kind::heading},
         }},
        {tr("Lists", kGroupComment),
         {
             {tr("- A point", "Markdown cheat sheet: keep \"- \""), note("Or * at the start", "Markdown cheat sheet: a note"),
              Kind::bullet},
             {tr("1. First", "Markdown cheat sheet: keep \"1. \""), std::nullopt, Kind::numbered},
             {tr("  - One level in", "Markdown cheat sheet: keep the two spaces and \"- \""),
              note("Two spaces at the start", "Markdown cheat sheet: a note"), Kind::bullet},
         }},
        {tr("Tasks", "Markdown cheat sheet (F132): a group's heading; lines with a box to tick"),
         {
             {tr("- [ ] To do", "Markdown cheat sheet: keep \"- [ ] \" exactly"),
              note("A box: the dash and the spaces matter", "Markdown cheat sheet: a note"), Kind::task},
             {tr("- [x] Done", "Markdown cheat sheet: keep \"- [x] \" exactly"),
              note("Ticked and struck through", "Markdown cheat sheet: a note"), Kind::task},
         }},
        {tr("Blocks", "Markdown cheat sheet (F132): a group's heading; quotes, code, lines and tables"),
         {
             {tr("> A quote", "Markdown cheat sheet: keep \"> \""), std::nullopt, Kind::quote},
             {fence + QLatin1Char('\n') + codeWord + QLatin1Char('\n') + fence,
              note("A block of code", "Markdown cheat sheet: a note"), Kind::code},
             {QStringLiteral("---"), note("A line across", "Markdown cheat sheet: a note"), Kind::rule},
             {tr("| Day | Plan |\n| --- | --- |\n| Sat | Hike |",
                 "Markdown cheat sheet: keep the bars and the \"---\" line; translate the words"),
              note("A table: the second line is needed", "Markdown cheat sheet: a note"), Kind::table},
         }},
    };
}

// The result is sorted and never empty, and entry i is where character i starts, so the number of
// characters is the list's size less one. For "e", U+0301, "a" it is {0, 2, 3}: two characters in
// three code units. An empty text gives just {0}.
QList<qsizetype> characterBoundaries(const QString &text)
{
    QList<qsizetype> bounds{0};
    if (text.isEmpty())
        return bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder returns -1 when no boundary is left, which ends the loop.
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
        bounds.append(p);
    if (bounds.last() != text.size())
        bounds.append(text.size());
    return bounds;
}

// A mark over characters 4 to 7 of "abc def" gives "abc **bold**" with the caret at 4 + 8 = 12.
// With the caret in "one" of "one\ntwo", "# Title" gives "one\n# Title\ntwo" and the caret 3 + 1 +
// 7 = 11, at the end of the new line.
Insertion insert(const QString &syntax, Kind kind, const QString &text, int from, int to)
{
    const QList<qsizetype> bounds = characterBoundaries(text);
    const int n = int(bounds.size()) - 1;
    // Measured in characters like the offsets, since it is added to them for the caret.
    const int syntaxLength = int(characterBoundaries(syntax).size()) - 1;
    const int lower = std::clamp(from, 0, n);
    // A `to` before `from` becomes an empty range at `from`, so unit() is never asked for an index
    // outside 0 to n.
    const int upper = std::min(std::max(to, lower), n);
    const auto unit = [&](int character) { return bounds[character]; };

    if (kind == Kind::mark) {
        QString result = text.left(unit(lower)) + syntax + text.mid(unit(upper));
        return {result, lower + syntaxLength};
    }
    // Widen to whole lines. A "\n" is always a character of its own.
    int start = lower;
    // Stops just after a line break or at the text's start. The loop below stops on the break
    // itself, so [start, end) leaves out the last line's own "\n".
    while (start > 0 && text.at(unit(start - 1)) != QLatin1Char('\n'))
        --start;
    int end = upper;
    while (end < n && text.at(unit(end)) != QLatin1Char('\n'))
        ++end;
    const QStringView lines = QStringView(text).mid(unit(start), unit(end) - unit(start));
    // True for an empty range too, so an empty line is filled in place. A range over several blank
    // lines also counts as blank, as "\n" is a space, and all of them give way to the one entry.
    const bool blank = std::all_of(lines.begin(), lines.end(), [](QChar c) { return c.isSpace(); });
    if (!blank) {
        // What is already written stays, and the entry goes after the last line the range touches.
        // The "\n" that ended that line now ends the new one.
        QString result = text.left(unit(end)) + QLatin1Char('\n') + syntax + text.mid(unit(end));
        return {result, end + 1 + syntaxLength};
    }
    QString result = text.left(unit(start)) + syntax + text.mid(unit(end));
    return {result, start + syntaxLength};
}

}
