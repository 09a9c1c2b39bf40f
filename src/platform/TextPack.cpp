/*
 * Copies short texts one behind another into a reference-counted block and returns QStrings that
 * point into it. Each add secures room first, then writes the characters at the free position, and
 * last ends them with a NUL and counts the new holder.
 */
#include "platform/TextPack.h"

#include <cstring>
#include <new>

using Block = QTypedArrayData<char16_t>;

TextPack::~TextPack()
{
    release();
}

void TextPack::release()
{
    if (!m_block)
        return;
    // Gives back the pack's own reference; the block stays while a text in it does.
    {
        const QString::DataPointer own(m_block, m_free, 0);
    }
    m_block = nullptr;
    m_free = m_end = nullptr;
}

bool TextPack::makeRoom(qsizetype size)
{
    if (size > kLongestPacked)
        return false;
    // The extra place is for the NUL, so a text of 256 characters needs 257.
    if (m_block && m_end - m_free >= size + 1)
        return true;
    release();
    auto [block, data] = Block::allocate(kBlockChars);
    if (!block)
        throw std::bad_alloc();
    m_block = block;
    m_free = data;
    m_end = data + kBlockChars;
    return true;
}

QString TextPack::take(qsizetype size)
{
    char16_t *text = m_free;
    text[size] = u'\0';
    m_free += size + 1;
    // Counted first, because the DataPointer below adopts a reference instead of adding one.
    m_block->ref();
    return QString(QString::DataPointer(m_block, text, size));
}

QString TextPack::add(QStringView text)
{
    if (text.isEmpty() || !makeRoom(text.size()))
        return text.toString();
    std::memcpy(m_free, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return take(text.size());
}

QString TextPack::addAscii(const char *bytes, qsizetype size)
{
    if (size <= 0 || !makeRoom(size))
        return QString::fromLatin1(bytes, size);
    for (qsizetype i = 0; i < size; ++i)
        m_free[i] = char16_t(static_cast<unsigned char>(bytes[i]));
    return take(size);
}
