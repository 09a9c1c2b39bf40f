#pragma once

#include <QString>
#include <QStringView>

// Many short texts made one after another on one thread (a listing's names): each is an
// ordinary QString, but they sit side by side in shared blocks of a few kilobytes instead
// of a heap block each, which for a short name costs twice its characters.
//
// A block goes with the last text in it (Qt's own count of the block's holders); a text
// changed while others share its block is copied first, as any shared QString is. Each
// text ends with a NUL, as QString's data does. Not thread-safe: one pack per thread; the
// texts it made go anywhere.
class TextPack {
public:
    TextPack() = default;
    ~TextPack();
    TextPack(const TextPack &) = delete;
    TextPack &operator=(const TextPack &) = delete;

    // A copy of `text` in the pack (a text too long for a block gets its own).
    QString add(QStringView text);
    // The same for text that is all ASCII (bytes below 0x80), without decoding it first.
    QString addAscii(const char *bytes, qsizetype size);

    // Characters a block holds, NULs included: with its header and the allocator's, 4 KiB.
    static constexpr qsizetype kBlockChars = 2035;
    // Texts longer than this get a block of their own.
    static constexpr qsizetype kLongestPacked = 256;

private:
    // Room for `size` characters and a NUL, at m_free; false when the text is not packed.
    bool makeRoom(qsizetype size);
    QString take(qsizetype size);
    void release();

    QTypedArrayData<char16_t> *m_block = nullptr; // one reference held while filling
    char16_t *m_free = nullptr;
    char16_t *m_end = nullptr;
};
