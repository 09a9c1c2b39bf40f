/*
 * Turns the bytes of names into text and back, with bytes that are not valid UTF-8 carried through
 * as lone low surrogates. Both decode() overloads try a cheap path first, and validSequence()
 * decides which bytes need keeping. encode(), shown() and fileUrl() start with hasKeptBytes(), so
 * ordinary text goes straight to Qt. pathOfUrl() ends in decode(), so a byte percent-encoded by
 * fileUrl() gets the same surrogate again.
 */
#include "platform/PathText.h"

#include "platform/TextPack.h"

namespace PathText {

namespace {

constexpr char16_t kFirstKept = 0xDC80; // U+DC80 … U+DCFF stand for the bytes 0x80 … 0xFF

bool isKept(char16_t c)
{
    return c >= kFirstKept && c <= 0xDCFF;
}

// The length of the valid UTF-8 sequence at `p` (at most `left` bytes), 0 when invalid.
qsizetype validSequence(const unsigned char *p, qsizetype left)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    qsizetype length = 0;
    char32_t point = 0;
    // C0 and C1 could only begin overlong forms, and a lead byte above F4 would pass U+10FFFF. The
    // payload bits then gather six at a time: E2 82 AC gives 0x2, 0x82, 0x20AC.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        point = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        point = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        point = c & 0x07;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and points beyond U+10FFFF are not valid UTF-8.
    if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF))
        || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

}

QString decode(const char *bytes, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    // Almost every name is valid UTF-8: one pass to check, then Qt's fast decoder.
    qsizetype at = 0;
    while (at < size) {
        if (p[at] < 0x80) {
            ++at;
            continue;
        }
        const qsizetype length = validSequence(p + at, size - at);
        if (length == 0)
            break;
        at += length;
    }
    // Stopping short means an invalid byte at `at`; what lies before it is already checked and is
    // converted in one go.
    if (at == size)
        return QString::fromUtf8(bytes, size);
    QString text = QString::fromUtf8(bytes, at);
    while (at < size) {
        const qsizetype length = validSequence(p + at, size - at);
        if (length == 0) {
            text += QChar(char16_t(kFirstKept + (p[at] - 0x80)));
            // Moving on by a single byte lets a valid sequence right after a bad byte still be
            // read. For 61 E9 62, E9 lacks its two continuation bytes, so the text is "a", U+DCE9,
            // "b".
            ++at;
        } else {
            text += QString::fromUtf8(bytes + at, length);
            at += length;
        }
    }
    return text;
}

QString decode(const char *bytes, qsizetype size, TextPack &pack)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    // Only pure ASCII may go to addAscii(); the first higher byte sends the whole name through the
    // full decoder.
    for (qsizetype at = 0; at < size; ++at)
        if (p[at] >= 0x80)
            return pack.add(decode(bytes, size));
    return pack.addAscii(bytes, size);
}

bool hasKeptBytes(QStringView text)
{
    for (const QChar c : text)
        if (isKept(c.unicode()))
            return true;
    return false;
}

QByteArray encode(QStringView text)
{
    // This test also matches the low half of an ordinary pair, such as U+1F480 (D83D DC80), so the
    // loop below checks the preceding unit too.
    if (!hasKeptBytes(text))
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size() * 3);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A kept byte stands alone: a high surrogate before it would make it half a pair.
        const bool paired = i > 0 && text.at(i - 1).isHighSurrogate();
        if (!isKept(c) || paired)
            continue;
        // Flushes the ordinary text since the last kept byte, then writes the byte itself: U+DCE9
        // becomes 0x80 + 0x69 = E9.
        bytes += text.mid(start, i - start).toUtf8();
        bytes += char(0x80 + (c - kFirstKept));
        start = i + 1;
    }
    bytes += text.mid(start).toUtf8();
    return bytes;
}

bool isDisguising(char32_t c)
{
    if (QChar::category(c) == QChar::Other_Control)
        return true;
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)
        || c == 0x2028 || c == 0x2029;
}

QString shown(const QString &text)
{
    if (!hasKeptBytes(text))
        return text;
    QString copy = text;
    for (qsizetype i = 0; i < copy.size(); ++i)
        if (isKept(copy.at(i).unicode()) && !(i > 0 && copy.at(i - 1).isHighSurrogate()))
            copy[i] = QChar(0xFFFD);
    return copy;
}

QUrl fileUrl(const QString &path)
{
    if (!hasKeptBytes(path))
        return QUrl::fromLocalFile(path);
    // Slashes stay unescaped so the path keeps its folders; a percent sign in a name becomes %25,
    // which strict parsing accepts.
    return QUrl::fromEncoded(QByteArray("file://" + encode(path).toPercentEncoding("/")), QUrl::StrictMode);
}

QString pathOfUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    // The fully encoded path is plain ASCII, so toLatin1() loses nothing before the escapes become
    // bytes.
    return decode(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

}
