#pragma once

#include <QString>

// Names read from the tools' files go into texts the user pastes into a shell (remove
// commands, the list for a new computer) and into a Brewfile that Ruby reads. Any program
// can write those files, so a name is written so that it stays one plain word there.
namespace ShellWords {

// Whether a name may stand in a command at all: not empty, not beginning with "-" (it
// would read as an option), without control characters (a line break would end a comment),
// without invisible characters that change how the text reads (U+202E turns the rest of a
// line around) and without bytes of a name that is not UTF-8 (a copied text cannot hold them).
bool isSafeName(const QString &name);

// Control, format (direction overrides, isolates, zero-width joiners) and line separator
// characters: they show as nothing, or change how what follows them reads.
bool isHiddenCharacter(QChar c);
// The text for the screen: each hidden character shown as its code, "<U+202E>", so that a
// name reads as the characters it holds, in their order.
QString shownText(const QString &text);

// The name as one shell word: as it is when it holds only letters, digits and
// @%+=:,./_- ; otherwise between single quotes, each ' written as '\''.
QString quoted(const QString &word);

// The text as a Ruby string literal in double quotes: \, " and # escaped (so "#{" never
// interpolates), control characters as \xNN.
QString rubyString(const QString &text);

}
