/*
 * Turns names and texts that come from outside into forms fit for a shell command, a Ruby file or
 * the screen. isSafeName decides whether a name may be used at all and shares its test for hidden
 * characters with shownText. quoted and rubyString only rewrite the text and refuse nothing, so
 * that decision has to come before them.
 */
#include "tools/packages/ShellWords.h"

#include "platform/PathText.h"

namespace ShellWords {

namespace {

bool isPlainShellCharacter(QChar c)
{
    // The ranges are written out because QChar's own letter test also accepts letters outside
    // ASCII; é is not plain here, so quoted puts it in quotes.
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
        return true;
    switch (u) {
    case u'@': case u'%': case u'+': case u'=': case u':': case u',': case u'.': case u'/': case u'_': case u'-':
        return true;
    default:
        return false;
    }
}

}

bool isSafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('-')) || PathText::hasKeptBytes(name))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || isHiddenCharacter(c))
            return false;
    return true;
}

bool isHiddenCharacter(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format: // direction overrides and isolates, zero-width joiners
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString shownText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // An escape character, 0x1B, becomes "1b", then "1B", then "001B", and is shown as
        // <U+001B>.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || isHiddenCharacter(c))
            out += QStringLiteral("<U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'))
                + QLatin1Char('>');
        else
            out += c;
    }
    return out;
}

QString quoted(const QString &word)
{
    // An empty word is not plain, so it comes out as '' and still counts as one argument.
    bool plain = !word.isEmpty();
    for (const QChar c : word)
        plain = plain && isPlainShellCharacter(c);
    if (plain)
        return word;
    QString out = QStringLiteral("'");
    for (const QChar c : word) {
        if (c == QLatin1Char('\''))
            out += QStringLiteral("'\\''");
        else
            out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

QString rubyString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'"' || u == u'#') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            // A line feed gives \x0a. Ruby reads up to two digits, so with both written a digit
            // that follows stays text.
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

}
