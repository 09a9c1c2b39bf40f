#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

// One block of a Markdown text: the line-based dialect the page reads (front matter, fenced
// code, headings, rules, quotes, pipe tables, bullet and numbered items, paragraphs). Marks
// within a line stay in the text; the view renders them. A block's index in the parsed list
// is its identity for the outline and the view's scroll anchors.
struct MarkdownBlock {
    enum class Kind : quint8 { heading, paragraph, bullet, numbered, quote, code, settings, table, rule };

    Kind kind = Kind::paragraph;
    int level = 0;        // heading 1–6; bullet and numbered 0 or more
    QString text;         // heading, paragraph, bullet, numbered, quote, code
    QString number;       // numbered: the digits as written
    QString language;     // code
    QStringList lines;    // settings: the front matter's non-blank lines as written
    QList<QStringList> rows; // table

    // Same kind and payload; texts compare under canonical equivalence.
    bool operator==(const MarkdownBlock &other) const;

    static MarkdownBlock heading(int level, const QString &text);
    static MarkdownBlock paragraph(const QString &text);
    static MarkdownBlock bullet(int level, const QString &text);
    static MarkdownBlock numbered(int level, const QString &number, const QString &text);
    static MarkdownBlock quote(const QString &text);
    static MarkdownBlock code(const QString &language, const QString &text);
    static MarkdownBlock settings(const QStringList &lines);
    static MarkdownBlock table(const QList<QStringList> &rows);
    static MarkdownBlock rule();

    // The whole parser: a pure function over any text, one forward pass; never fails.
    // Any thread.
    static QList<MarkdownBlock> parse(const QString &text);

    // Capture groups 1…n of the first match of `pattern` (Unicode properties on) in
    // `string`, "" for a group that took no part; none when nothing matches or the pattern
    // does not compile.
    static std::optional<QStringList> matchGroups(const QString &pattern, const QString &string);
};

// A parse that can be brought up to date with an edited text by walking only the lines
// around the edit. `checkpoints` are the line starts where the walk holds nothing pending
// (no paragraph, quote or table lines, not inside a fence): walking from any of them with
// the blocks before it gives the same result as walking from the start. Any thread.
struct MarkdownParse {
    struct Checkpoint {
        qsizetype offset = 0; // a line start in `text`
        qsizetype blocks = 0; // how many blocks stand before that line
    };
    // What update() changed: blocks [0, head) are the old ones; the old blocks from
    // `oldTail` on are the new ones from `newTail` on; between them all is new.
    struct Change {
        qsizetype head = 0;
        qsizetype oldTail = 0;
        qsizetype newTail = 0;
    };

    QString text; // the text parsed, "\r\n" line ends made "\n"
    QList<MarkdownBlock> blocks;
    QList<Checkpoint> checkpoints;
    qsizetype frontMatterEnd = -1; // the line start after the front matter; -1 when none

    // `abandoned`: once it is set, the walk ends at the next block and what it returns is
    // unfinished, to be thrown away (a worker's parse no one waits for any more).
    static MarkdownParse full(const QString &text, const std::atomic<bool> *abandoned = nullptr);
    // The parse of `text`, equal to full(text), reusing `old` outside the edited lines.
    static MarkdownParse update(const MarkdownParse &old, const QString &text, Change *change = nullptr,
                                const std::atomic<bool> *abandoned = nullptr);
};

// Texts equal under Unicode canonical equivalence; cheap when neither holds a combining mark.
bool markdownTextsEqual(const QString &a, const QString &b);
// How many characters two texts share at their start; and at their end, leaving the first
// `head` alone. Compared a page at a time.
qsizetype markdownCommonHead(QStringView a, QStringView b);
qsizetype markdownCommonTail(QStringView a, QStringView b, qsizetype head);
