#include "platform/InternedText.h"

#include <QHash>
#include <QMutex>

#include <array>
#include <atomic>

namespace {

// Texts in blocks that never move: a number, once given, reads its text without the lock.
constexpr std::uint32_t kBlockBits = 10;
constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
constexpr std::uint32_t kBlocks = 1024; // a million texts, far beyond any set of kinds

// Never freed: its texts outlive every record that holds their numbers.
struct Table {
    QMutex mutex;
    QHash<QString, std::uint32_t> numbers;
    std::array<std::atomic<QString *>, kBlocks> blocks{};
    std::uint32_t count = 0;
};

Table &table()
{
    static Table &shared = *new Table;
    return shared;
}

}

std::uint32_t InternedText::find(const QString &text)
{
    // A listing asks for the same few texts over and over, mostly copies of an interned
    // one: each thread remembers the numbers it was given, by the kept text's data (which
    // the table holds for ever, so no other text can come to have it) and by letters,
    // and asks the shared table, under its lock, only for a text it never saw.
    static thread_local QHash<const void *, std::uint32_t> byData;
    static thread_local QHash<QString, std::uint32_t> byText;
    if (const auto known = byData.constFind(text.constData()); known != byData.cend() && at(*known).size() == text.size())
        return *known;
    if (const auto known = byText.constFind(text); known != byText.cend())
        return *known;
    Table &shared = table();
    std::uint32_t number = 0;
    {
        QMutexLocker lock(&shared.mutex);
        number = shared.numbers.value(text);
        if (number == 0) {
            const std::uint32_t index = shared.count;
            if ((index >> kBlockBits) >= kBlocks)
                return 0; // more texts than any set of kinds has: kept as none rather than grown for ever
            QString *block = shared.blocks[index >> kBlockBits].load(std::memory_order_relaxed);
            if (!block)
                block = new QString[kBlockSize];
            block[index & (kBlockSize - 1)] = text;
            shared.blocks[index >> kBlockBits].store(block, std::memory_order_release);
            number = ++shared.count;
            shared.numbers.insert(text, number);
        }
    }
    byData.insert(at(number).constData(), number);
    byText.insert(text, number);
    return number;
}

const QString &InternedText::at(std::uint32_t number)
{
    const std::uint32_t index = number - 1;
    return table().blocks[index >> kBlockBits].load(std::memory_order_acquire)[index & (kBlockSize - 1)];
}

const QString &InternedText::empty()
{
    static const QString none;
    return none;
}
