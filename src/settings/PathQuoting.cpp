/*
 * Holds the table of quoting styles and applies a style to one path or to a list, each path being
 * quoted on its own before the lines are joined.
 */
#include "settings/PathQuoting.h"

#include "settings/RawValue.h"

namespace {

constexpr std::array<RawTitle<PathQuoting>, 4> kPathQuotingRows{{
    {PathQuoting::none, "none", QT_TRANSLATE_NOOP("PathQuoting", "No quotes"),
     "Settings: Copy Path copies each path bare"},
    {PathQuoting::single, "single", QT_TRANSLATE_NOOP("PathQuoting", "Single quotes"),
     "Settings: Copy Path wraps each path in single quotes for a shell"},
    {PathQuoting::doubleQuotes, "double", QT_TRANSLATE_NOOP("PathQuoting", "Double quotes"),
     "Settings: Copy Path wraps each path in double quotes for a shell"},
    {PathQuoting::backticks, "backticks", QT_TRANSLATE_NOOP("PathQuoting", "Backticks"),
     "Settings: Copy Path wraps each path in backticks for Markdown and chats"},
}};

}

namespace PathQuotings {

RAW_TITLE_LOOKUPS(PathQuoting, kPathQuotingRows, "PathQuoting")

QString quoted(const QString &path, PathQuoting quoting)
{
    switch (quoting) {
    case PathQuoting::none:
        break;
    case PathQuoting::single: {
        QString escaped = path;
        // Nothing can be escaped inside single quotes, so each one closes the quoting, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        escaped.replace(QLatin1String("'"), QLatin1String("'\\''"));
        return QLatin1Char('\'') + escaped + QLatin1Char('\'');
    }
    case PathQuoting::doubleQuotes: {
        // Built in one pass over the path, so the backslashes added here are not escaped a second
        // time. For example a$b becomes "a\$b", and hi! becomes "hi"'!'"".
        QString escaped;
        escaped.reserve(path.size() + 8);
        for (const QChar c : path) {
            if (c == QLatin1Char('!')) {
                // History expansion of an interactive shell acts inside double quotes, and a
                // backslash before "!" stays in the word there: close the quotes around it.
                escaped += QLatin1String("\"'!'\"");
                continue;
            }
            // These four characters keep a special meaning inside double quotes.
            if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('$') || c == QLatin1Char('`'))
                escaped += QLatin1Char('\\');
            escaped += c;
        }
        return QLatin1Char('"') + escaped + QLatin1Char('"');
    }
    case PathQuoting::backticks:
        // A single backtick in the path would end the code span early, so a longer fence is used,
        // with spaces that keep it apart from a backtick at either end: a`b becomes `` a`b ``.
        if (path.contains(QLatin1Char('`')))
            return QLatin1String("`` ") + path + QLatin1String(" ``");
        return QLatin1Char('`') + path + QLatin1Char('`');
    }
    return path;
}

QString joined(const QStringList &paths, PathQuoting quoting)
{
    QStringList lines;
    lines.reserve(paths.size());
    for (const QString &path : paths)
        lines.append(quoted(path, quoting));
    // An empty list gives an empty text.
    return lines.join(QLatin1Char('\n'));
}

}
