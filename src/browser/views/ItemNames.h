#pragma once

#include <QString>

// Texts drawn for item names and kinds in the browser views.
namespace ItemNames {

// The name with a zero-width space after each run of "_", "-", "." or " " that is
// followed by another character, so long names wrap after separators. For display only.
QString breakableName(const QString &name);

// The short kind word of a file card: the kind before " (", without a trailing
// " document", " image" or " file" (any letter case); the whole kind when nothing would
// be left.
QString shortKind(const QString &kind);

}
