/*
 * Keeps a folder's symbol and colour in two extended attributes and reads them back under the
 * rules they are written by. The QUrl overloads only turn the URL into a path and pass it to the
 * QString ones, which do the work. A reader gives nullopt for a value it can't accept, and a
 * writer given nullopt removes the attribute.
 */
#include "platform/FolderAttributes.h"

#include "platform/Xattr.h"

#include <QStringDecoder>

namespace {

const QString kSymbol = QStringLiteral("com.quendoapp.symbol");
const QString kColour = QStringLiteral("com.quendoapp.colour");

int resultOf(int error)
{
    return error == 0 ? 0 : -1;
}

std::optional<QString> localPath(const QUrl &folder)
{
    if (!folder.isLocalFile() || folder.toLocalFile().isEmpty())
        return std::nullopt;
    return folder.toLocalFile();
}

}

namespace FolderAttributes {

std::optional<QString> readSymbol(const QString &path)
{
    const auto bytes = Xattr::read(path, kSymbol);
    // The limit counts bytes, not letters: 128 two-byte letters make 256 and read as none.
    if (!bytes || bytes->isEmpty() || bytes->size() > 255)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts when its result becomes a QString, so hasError() has its answer only
    // after this line.
    const QString text = decoder(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

int writeSymbol(const QString &path, const std::optional<QString> &symbol)
{
    if (!symbol)
        return resultOf(Xattr::remove(path, kSymbol));
    const QByteArray bytes = symbol->toUtf8();
    // A value readSymbol would read as none is refused, never reported as kept.
    if (bytes.isEmpty() || bytes.size() > 255)
        return -1;
    return resultOf(Xattr::write(path, kSymbol, bytes));
}

std::optional<quint32> readColour(const QString &path)
{
    const auto bytes = Xattr::read(path, kColour);
    if (!bytes || bytes->size() != 6)
        return std::nullopt;
    // "0A10FF" builds up as 0, 10, 161, 2576, 41231, 659711, which is 0x0A10FF; six digits always
    // fit in 32 bits.
    quint32 colour = 0;
    for (const char c : *bytes) {
        const int digit = QChar::fromLatin1(c).isDigit() ? c - '0'
            : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
            : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                        : -1;
        if (digit < 0)
            return std::nullopt;
        colour = colour * 16 + quint32(digit);
    }
    return colour;
}

int writeColour(const QString &path, std::optional<quint32> colour)
{
    if (!colour)
        return resultOf(Xattr::remove(path, kColour));
    // The mask drops the top byte: 0xFF000A1B becomes "A1B", then "000A1B". Without the padding
    // readColour() would refuse it for its length.
    const QByteArray text = QByteArray::number(*colour & 0xFFFFFF, 16).toUpper().rightJustified(6, '0');
    return resultOf(Xattr::write(path, kColour, text));
}

std::optional<QString> readSymbol(const QUrl &folder)
{
    const auto path = localPath(folder);
    return path ? readSymbol(*path) : std::nullopt;
}

int writeSymbol(const QUrl &folder, const std::optional<QString> &symbol)
{
    const auto path = localPath(folder);
    return path ? writeSymbol(*path, symbol) : -1;
}

std::optional<quint32> readColour(const QUrl &folder)
{
    const auto path = localPath(folder);
    return path ? readColour(*path) : std::nullopt;
}

int writeColour(const QUrl &folder, std::optional<quint32> colour)
{
    const auto path = localPath(folder);
    return path ? writeColour(*path, colour) : -1;
}

}
