/*
 * Builds display forms of item names and kinds by plain text scanning, with no state kept between
 * calls.
 */
#include "browser/views/ItemNames.h"

namespace ItemNames {

namespace {
bool isSeparator(QChar c)
{
    return c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(' ');
}
}

// The break goes in only where a separator is followed by a non-separator: "a__b.txt" gets one
// after the second "_" and one after ".", and a trailing separator gets none.
QString breakableName(const QString &name)
{
    static const QChar zeroWidthSpace(0x200B);
    QString out;
    out.reserve(name.size() + 8);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        out.append(c);
        if (isSeparator(c) && i + 1 < name.size() && !isSeparator(name.at(i + 1)))
            out.append(zeroWidthSpace);
    }
    return out;
}

QString shortKind(const QString &kind)
{
    QString result = kind;
    const qsizetype bracket = result.indexOf(QLatin1String(" ("));
    if (bracket >= 0)
        result.truncate(bracket);
    // Each length counts the leading space, so "PNG image" loses 6 characters and leaves "PNG".
    static const struct { const char *ending; int length; } endings[] = {
        {" document", 9},
        {" image", 6},
        {" file", 5},
    };
    for (const auto &e : endings) {
        if (result.endsWith(QLatin1String(e.ending), Qt::CaseInsensitive)) {
            result.chop(e.length);
            break;
        }
    }
    return result.isEmpty() ? kind : result;
}

}
