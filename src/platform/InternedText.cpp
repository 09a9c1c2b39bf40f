#include "platform/InternedText.h"

#include <QMutex>

#include <array>
#include <unordered_set>

namespace {

struct TextHash {
    size_t operator()(const QString &text) const { return qHash(text); }
};

// Never freed: its texts outlive every record that points at them.
struct Table {
    QMutex mutex;
    std::unordered_set<QString, TextHash> texts; // nodes never move, so pointers stay
};

Table &table()
{
    static Table &shared = *new Table;
    return shared;
}

}

const QString *InternedText::find(const QString &text)
{
    // A listing asks for the same few texts over and over, mostly copies of an interned
    // one: the last few answers of this thread are tried first, by their data, then by
    // their letters, without the lock.
    static thread_local std::array<const QString *, 8> recent{};
    static thread_local size_t next = 0;
    for (const QString *entry : recent) {
        if (entry && entry->constData() == text.constData() && entry->size() == text.size())
            return entry;
    }
    for (const QString *entry : recent) {
        if (entry && *entry == text)
            return entry;
    }
    Table &shared = table();
    const QString *entry = nullptr;
    {
        QMutexLocker lock(&shared.mutex);
        entry = &*shared.texts.insert(text).first;
    }
    recent[next] = entry;
    next = (next + 1) % recent.size();
    return entry;
}

const QString &InternedText::empty()
{
    static const QString none;
    return none;
}
