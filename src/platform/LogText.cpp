/*
 * Makes outside text fit for one log line by escaping control characters and capping its length,
 * and turns errno values into words.
 */
#include "platform/LogText.h"

#include <cstring>

namespace LogText {

QString cut(QStringView text, qsizetype limit)
{
    limit = qMax<qsizetype>(1, limit);
    QString result;
    result.reserve(qMin(text.size(), limit) + 16);
    qsizetype taken = 0;
    for (; taken < text.size() && result.size() < limit; ++taken) {
        const QChar c = text.at(taken);
        // Never end on half of a surrogate pair.
        if (c.isHighSurrogate() && result.size() + 1 >= limit)
            break;
        // A newline becomes the four characters \x0a, so a result one short of the limit can end
        // three past it.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    if (taken < text.size())
        result += QStringLiteral("… (%1 more characters)").arg(text.size() - taken);
    return result;
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}
