#pragma once

#include <QList>
#include <QString>

#include <optional>

// The cheat sheet of the syntax the page's parser reads, and the text operation that puts
// one of its lines into a text.
namespace MarkdownCheatSheet {

// Only `mark` goes in within a line; every other kind goes in as lines of its own.
enum class Kind : quint8 { mark, heading, bullet, numbered, task, quote, code, rule, table };

struct Entry {
    QString syntax; // what to type; also the entry's identity
    std::optional<QString> note;
    Kind kind = Kind::mark;
    bool operator==(const Entry &) const = default;
};

struct Group {
    QString title;
    QList<Entry> entries;
};

// The five groups, translated for the current language each time.
QList<Group> groups();

struct Insertion {
    QString text;
    int caret = 0; // in characters (user-perceived) within `text`
};
// Puts `syntax` into `text` between the character offsets `from` and `to` (clamped): a mark
// replaces the range; any other kind becomes a line of its own after the current line, or
// replaces the range's lines when they are blank.
Insertion insert(const QString &syntax, Kind kind, const QString &text, int from, int to);

// Code-unit positions of the character (grapheme) boundaries of `text`, 0 and size included.
QList<qsizetype> characterBoundaries(const QString &text);

}
