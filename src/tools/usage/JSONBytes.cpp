/*
 * Finds values in raw JSON by position and turns single ones into Qt types on demand. members()
 * steps through one object, using stringEnd() for keys and valueEnd() for values, and hands each
 * pair to the visitor as ranges that point into the caller's buffer, so they last no longer than
 * it does. A value range then goes to string(), integer(), date() or another reader. The walk
 * checks only the structure it needs to find the next member, so a malformed scalar is noticed by
 * its reader, which gives none or 0. Dates try the fixed layout of isoDate() before Qt's own
 * parser.
 */
#include "tools/usage/JSONBytes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>

#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>

namespace JSONBytes {
namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
qint64 skipSpace(const char *b, qint64 p, qint64 end)
{
    while (p < end && isSpace(b[p]))
        ++p;
    return p;
}
} // namespace

// Returns the position just past the closing quotation mark, or none when the string does not
// close before `end`. `quote` must be the position of the opening mark.
std::optional<qint64> stringEnd(const char *buf, qint64 quote, qint64 end)
{
    qint64 from = quote + 1;
    while (from < end) {
        const void *hit = std::memchr(buf + from, '"', size_t(end - from));
        if (!hit)
            return std::nullopt;
        const qint64 n = static_cast<const char *>(hit) - buf;
        qint64 slashes = 0;
        // A mark is escaped when an odd number of backslashes stands before it: after `a\` there
        // is one, so the search goes on; after `a\\` there are two, which form an escaped
        // backslash, so the mark closes the string.
        for (qint64 k = n - 1; k > quote && buf[k] == '\\'; --k)
            ++slashes;
        if (slashes % 2 == 0)
            return n + 1;
        from = n + 1;
    }
    return std::nullopt;
}

// `p` must already be past white space: a space there counts as an empty scalar and gives none.
std::optional<qint64> valueEnd(const char *buf, qint64 p, qint64 end)
{
    if (p >= end)
        return std::nullopt;
    const char c = buf[p];
    if (c == '"')
        return stringEnd(buf, p, end);
    if (c == '{' || c == '[') {
        // One depth serves both kinds of bracket, and pairs are not matched by kind. With
        // `[{"a":1}]` it goes 1, 2, 1, and the last bracket, met at depth 1, ends the value.
        int depth = 0;
        for (qint64 i = p; i < end; ++i) {
            const char d = buf[i];
            if (d == '"') {
                const auto e = stringEnd(buf, i, end);
                if (!e)
                    return std::nullopt;
                // Strings are skipped whole so that brackets inside text do not count; one less,
                // because the loop steps on by itself.
                i = *e - 1;
            } else if (d == '{' || d == '[') {
                ++depth;
            } else if (d == '}' || d == ']') {
                if (depth == 1)
                    return i + 1;
                --depth;
            }
        }
        return std::nullopt;
    }
    qint64 i = p;
    while (i < end && buf[i] != ',' && buf[i] != ']' && buf[i] != '}' && !isSpace(buf[i]))
        ++i;
    if (i == p)
        return std::nullopt;
    return i;
}

// False means malformed or cut short, and by then the visitor may have seen the members before the
// damage. True comes at the closing brace or as soon as the visitor stops, so bytes beyond that
// point go unchecked.
bool members(const char *buf, qint64 length, qint64 start, const Visitor &visitor)
{
    qint64 p = skipSpace(buf, start, length);
    if (p >= length || buf[p] != '{')
        return false;
    p = skipSpace(buf, p + 1, length);
    if (p >= length)
        return false;
    if (buf[p] == '}')
        return true;
    for (;;) {
        if (buf[p] != '"')
            return false;
        const auto keyEnd = stringEnd(buf, p, length);
        if (!keyEnd)
            return false;
        qint64 q = skipSpace(buf, *keyEnd, length);
        if (q >= length || buf[q] != ':')
            return false;
        const qint64 v = skipSpace(buf, q + 1, length);
        const auto vEnd = valueEnd(buf, v, length);
        if (!vEnd)
            return false;
        // The key range leaves out its quotation marks while the value range keeps them, since the
        // readers tell text from a number by the first byte.
        if (visitor(Range{buf + p + 1, buf + *keyEnd - 1}, Range{buf + v, buf + *vEnd}) == Visit::stop)
            return true;
        q = skipSpace(buf, *vEnd, length);
        if (q >= length)
            return false;
        if (buf[q] == '}')
            return true;
        if (buf[q] != ',')
            return false;
        p = skipSpace(buf, q + 1, length);
        if (p >= length)
            return false;
    }
}

bool keyIs(Range key, const char *text)
{
    const size_t n = std::strlen(text);
    return size_t(key.size()) == n && std::memcmp(key.start, text, n) == 0;
}

bool isQuoted(Range value, const char *text)
{
    const size_t n = std::strlen(text);
    // The size is compared first, which keeps the reads of the first and last byte inside the
    // range.
    return size_t(value.size()) == n + 2 && value.start[0] == '"' && value.end[-1] == '"'
        && std::memcmp(value.start + 1, text, n) == 0;
}

std::optional<QJsonValue> decode(Range value)
{
    // Wrapped in an array so a fragment decodes too.
    QByteArray wrapped;
    wrapped.reserve(value.size() + 2);
    wrapped.append('[').append(value.start, value.size()).append(']');
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    // Exactly one element may come out: an empty range gives `[]` and `1,2` gives two, and both
    // are refused.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

std::optional<QString> string(Range value)
{
    if (value.size() < 2 || value.start[0] != '"')
        return std::nullopt;
    const char *in = value.start + 1;
    const qint64 n = value.size() - 2;
    // Without a backslash the bytes are already the text, so the parser runs only for escapes. The
    // last byte is taken to be the closing mark, as valueEnd() leaves it.
    if (!std::memchr(in, '\\', size_t(n)))
        return QString::fromUtf8(in, n);
    const auto decoded = decode(value);
    if (!decoded || !decoded->isString())
        return std::nullopt;
    return decoded->toString();
}

std::optional<bool> boolean(Range value)
{
    if (value.size() == 4 && std::memcmp(value.start, "true", 4) == 0)
        return true;
    if (value.size() == 5 && std::memcmp(value.start, "false", 5) == 0)
        return false;
    return std::nullopt;
}

// 0 stands for a real zero and also for text, true or null, so a caller cannot tell these apart.
qint64 integer(Range value)
{
    if (value.size() == 0)
        return 0;
    const char *p = value.start;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    // Eighteen digits stay below the limit of about 9.2e18, so the sum cannot overflow. Longer
    // numbers, fractions and exponents go through a double: `12.9` gives 12 and `1e3` gives 1000.
    if (p < value.end && value.end - p <= 18) {
        qint64 n = 0;
        const char *q = p;
        for (; q < value.end && *q >= '0' && *q <= '9'; ++q)
            n = n * 10 + (*q - '0');
        if (q == value.end)
            return negative ? -n : n;
    }
    if (value.start[0] == '"')
        return 0;
    double d = 0;
    const auto [ptr, ec] = std::from_chars(value.start, value.end, d);
    if ((ec != std::errc() && ec != std::errc::result_out_of_range) || ptr != value.end || std::isnan(d))
        return 0;
    // A number too large to hold reads as the largest of its sign, so a count of it is refused
    // as damaged rather than counted as nothing.
    if (ec == std::errc::result_out_of_range || std::fabs(d) >= 9e18)
        return d < 0 || value.start[0] == '-' ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return qint64(d);
}

std::optional<QDateTime> isoDate(const char *b, qint64 L)
{
    // The shortest accepted form is `2024-05-01T10:00:00Z`, and this check also makes the fixed
    // positions below readable.
    if (L < 20)
        return std::nullopt;
    if (b[4] != '-' || b[7] != '-' || (b[10] != 'T' && b[10] != ' ') || b[13] != ':' || b[16] != ':')
        return std::nullopt;
    const auto num = [b](int at, int n, int &out) {
        out = 0;
        for (int i = at; i < at + n; ++i) {
            if (b[i] < '0' || b[i] > '9')
                return false;
            out = out * 10 + (b[i] - '0');
        }
        return true;
    };
    int year, month, day, hour, minute, second;
    if (!num(0, 4, year) || !num(5, 2, month) || !num(8, 2, day) || !num(11, 2, hour) || !num(14, 2, minute)
        || !num(17, 2, second))
        return std::nullopt;
    // Second 60, a leap second, passes and rolls into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    qint64 i = 19;
    double fraction = 0;
    if (b[i] == '.') {
        ++i;
        double scale = 0.1;
        const qint64 digitsFrom = i;
        while (i < L && b[i] >= '0' && b[i] <= '9') {
            fraction += (b[i] - '0') * scale;
            scale /= 10;
            ++i;
        }
        if (i == digitsFrom || i >= L)
            return std::nullopt;
    }
    qint64 offset = 0;
    if (b[i] == 'Z' || b[i] == 'z') {
        if (i + 1 != L)
            return std::nullopt;
    } else if (b[i] == '+' || b[i] == '-') {
        const int sign = b[i] == '+' ? 1 : -1;
        ++i;
        int oh, om;
        if (i + 2 > L || !num(int(i), 2, oh))
            return std::nullopt;
        i += 2;
        if (i < L && b[i] == ':')
            ++i;
        if (i + 2 != L || !num(int(i), 2, om))
            return std::nullopt;
        // `+02:00` and `+0200` both give 7200, which is subtracted below to reach UTC.
        offset = sign * (qint64(oh) * 3600 + qint64(om) * 60);
    } else {
        return std::nullopt;
    }
    // Days from the civil date (proleptic Gregorian), so day 31 of a short month rolls on.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Months count from March (January is 10, in the year before), so a leap day comes last and
    // shifts no other month. For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 *
    // 146097 + 135080 - 719468 is day 0.
    const int mp = (month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const qint64 days = qint64(era) * 146097 + doe - 719468;
    const qint64 seconds = days * 86400 + hour * 3600 + minute * 60 + second - offset;
    const qint64 ms = seconds * 1000 + qint64(std::llround(fraction * 1000));
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

std::optional<QDateTime> isoDate(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return isoDate(bytes.constData(), bytes.size());
}

std::optional<QDateTime> date(Range value)
{
    if (value.size() == 0)
        return std::nullopt;
    if (value.start[0] == '"') {
        if (value.size() > 1) {
            // The bytes between the quotation marks.
            const qint64 inner = value.size() >= 2 && value.end[-1] == '"' ? value.size() - 2 : value.size() - 1;
            // Reads the bytes in place; a text refused here, for its escapes or its layout, is
            // decoded and tried again by geminiTime().
            if (auto d = isoDate(value.start + 1, inner))
                return d;
        }
        const auto text = string(value);
        return UsageReader::geminiTime(text ? QJsonValue(*text) : QJsonValue());
    }
    const qint64 n = integer(value);
    // integer() also gives 0 for what it cannot read, so neither case turns into a date in 1970.
    if (n == 0)
        return std::nullopt;
    return UsageReader::geminiTime(QJsonValue(double(n)));
}
} // namespace JSONBytes

namespace UsageReader {
std::optional<QDateTime> geminiTime(const QJsonValue &value)
{
    if (value.isDouble()) {
        double v = value.toDouble();
        if (!std::isfinite(v))
            return std::nullopt;
        // 1'720'000'000'000 becomes 1'720'000'000 seconds; taken as seconds, the limit itself lies
        // in the year 2286.
        if (v > 10'000'000'000.0)
            v /= 1000.0;
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(v * 1000.0)), Qt::UTC);
    }
    if (value.isString()) {
        const QString text = value.toString();
        if (auto d = JSONBytes::isoDate(text))
            return d;
        // One lock for all callers, so the Qt parses run one at a time; texts that isoDate() reads
        // never wait for it.
        static QMutex formatters;
        const QMutexLocker lock(&formatters);
        QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(text, Qt::ISODate);
        // Only a text that names its zone is an instant.
        if (d.isValid() && d.timeSpec() != Qt::LocalTime)
            return d.toUTC();
        return std::nullopt;
    }
    return std::nullopt;
}
} // namespace UsageReader
