#include "browser/fileops/BatchRename.h"
#include "browser/fileops/BatchRenameJournal.h"
#include "browser/fileops/FileNames.h"
#include "browser/fileops/OperationNames.h"

#include "platform/FileItem.h"
#include "platform/Mover.h"
#include "platform/PathText.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTextBoundaryFinder>
#include <QtConcurrent/QtConcurrentMap>

#include <cerrno>
#include <charconv>
#include <deque>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>
#include <sys/stat.h>

namespace {

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("BatchRename", text, comment);
}

QString batchRenameNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Names are compared in lower case, as QString::toLower gives it. A plain ASCII name is its
// own key, folded as it is read; any other name's key is its toLower, which holds no ASCII
// capital, so folding ASCII capitals while hashing and comparing keys compares lower cases.
// A preview builds no lowered copy of the plain names it checks on every keystroke.
char16_t foldAscii(char16_t u)
{
    return u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u;
}

size_t foldedHash(QStringView key)
{
    size_t hash = 14695981039346656037ULL;
    for (QChar c : key)
        hash = (hash ^ foldAscii(c.unicode())) * 1099511628211ULL;
    return hash;
}

bool foldedEqual(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode()))
            return false;
    return true;
}

// The keys of names, each a view of the name or of its lowered copy kept here. Filled again,
// it keeps its storage and its lowered copies' buffers. Keys may be set in pieces side by
// side, each piece's lowered copies kept apart.
class NameKeys {
public:
    explicit NameKeys(qsizetype count)
        : m_pieces(1)
    {
        m_keys.reserve(size_t(count));
    }
    // Room for `count` keys set by place, from `pieces` pieces.
    void reset(qsizetype count, int pieces)
    {
        m_keys.resize(size_t(count));
        if (m_pieces.size() < size_t(pieces))
            m_pieces.resize(size_t(pieces)); // a deque moved keeps its copies where they are
        for (Lowered &piece : m_pieces)
            piece.used = 0;
    }
    void append(QStringView name)
    {
        m_keys.emplace_back();
        set(0, size() - 1, name);
    }
    void set(int piece, qsizetype i, QStringView name)
    {
        if (isAscii(name)) {
            m_keys[size_t(i)] = name;
            return;
        }
        QString &lowered = copy(piece);
        lowered.truncate(0);
        lowered.append(name);
        lowered = std::move(lowered).toLower(); // in its own buffer when it can
        m_keys[size_t(i)] = QStringView(lowered);
    }
    // The key of `head` followed by `loweredTail`, which is lowered already: the lower case
    // of a name is that of its parts, so a tail that stays the same is lowered once.
    void set(int piece, qsizetype i, QStringView head, const QString &loweredTail)
    {
        QString &lowered = copy(piece);
        lowered.truncate(0);
        lowered.append(head);
        // ASCII capitals are folded as keys are compared.
        if (!isAscii(head))
            lowered = std::move(lowered).toLower();
        lowered.append(loweredTail);
        m_keys[size_t(i)] = QStringView(lowered);
    }
    QStringView at(qsizetype i) const { return m_keys[size_t(i)]; }
    qsizetype size() const { return qsizetype(m_keys.size()); }

private:
    struct Lowered {
        std::deque<QString> copies; // a deque: earlier copies stay where they are
        size_t used = 0;
    };
    QString &copy(int piece)
    {
        Lowered &lowered = m_pieces[size_t(piece)];
        if (lowered.used == lowered.copies.size())
            lowered.copies.emplace_back();
        return lowered.copies[lowered.used++];
    }
    std::vector<QStringView> m_keys;
    std::vector<Lowered> m_pieces;
};

using OperationNames::join;

// A folder's whole name is its stem; else the last "." that is not the first character
// starts the extension (the dot included).
std::pair<QStringView, QStringView> split(const QString &name, bool isFolder)
{
    if (isFolder)
        return {QStringView(name), QStringView()};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {QStringView(name), QStringView()};
    return {QStringView(name).left(dot), QStringView(name).mid(dot)};
}

// Characters as the user sees them.
qsizetype graphemes(QStringView text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// `text` without its last `count` user-perceived characters.
QStringView dropLast(QStringView text, qsizetype count)
{
    if (count <= 0)
        return text;
    if (graphemes(text) <= count)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    finder.toEnd();
    for (qsizetype i = 0; i < count; ++i)
        finder.toPreviousBoundary();
    return text.left(finder.position());
}

// `number` with zeros before it to `width` characters (its "-" included), added to `out`
// without a string of its own.
void appendPadded(QString &out, qint64 number, int width)
{
    char digits[24];
    const quint64 magnitude = number < 0 ? 0 - quint64(number) : quint64(number);
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const int length = int(end - digits);
    if (number < 0) {
        out.append(QLatin1Char('-'));
        --width;
    }
    for (int pad = width - length; pad > 0; --pad)
        out.append(QLatin1Char('0'));
    out.append(QLatin1StringView(digits, length));
}

// `text` added to `out` with each `find` in it, left to right, given as `with`: as
// QString::replace does, without the search table it builds for every name anew.
void appendReplaced(QString &out, QStringView text, QStringView find, QStringView with)
{
    qsizetype from = 0;
    for (qsizetype at; !find.isEmpty() && (at = text.indexOf(find, from, Qt::CaseSensitive)) >= 0; from = at + find.size())
        out.append(text.mid(from, at - from)).append(with);
    out.append(text.mid(from));
}

// Room for `size` characters in `text`, with more to spare: the rule grows by a character
// a keystroke, and a name made to fit exactly would move on every one.
void makeRoom(QString &text, qsizetype size)
{
    if (text.capacity() < size)
        text.reserve(size + 16);
}

// A keystroke over more rows than twice this makes them in pieces of this many side by side.
constexpr qsizetype kPieceRows = 16384;
constexpr int kPieceThreads = 4;

// Names grouped by their lower case in one flat table of places: a preview builds its
// sets on every keystroke, and tables of nodes cost more than the names themselves.
class NameGroups {
public:
    explicit NameGroups(const NameKeys &keys)
        : m_keys(keys)
    {
        clear();
    }
    // Empty, sized for the keys there are now, in the storage it had.
    void clear()
    {
        size_t size = 16;
        while (size < size_t(m_keys.size()) * 2)
            size <<= 1;
        m_mask = size - 1;
        m_slots.assign(size, Slot{});
    }
    // The slot of `hash` is fetched ahead of its look-up: at 100,000 names the table is
    // larger than the cache and is read at random.
    void prefetch(size_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }
    // The place of the first name whose key is `key`, or -1.
    int find(QStringView key, size_t hash) const
    {
        for (size_t s = hash & m_mask;; s = (s + 1) & m_mask) {
            const Slot &slot = m_slots[s];
            if (slot.place < 0)
                return -1;
            if (slot.hash == quint32(hash) && foldedEqual(m_keys.at(slot.place), key))
                return slot.place;
        }
    }
    // The first place of the name at `place`, which joins its group.
    int add(int place, size_t hash)
    {
        for (size_t s = hash & m_mask;; s = (s + 1) & m_mask) {
            Slot &slot = m_slots[s];
            if (slot.place < 0) {
                slot = {quint32(hash), place};
                return place;
            }
            if (slot.hash == quint32(hash) && foldedEqual(m_keys.at(slot.place), m_keys.at(place)))
                return slot.place;
        }
    }

private:
    // Eight bytes: at 100,000 names the table is read at random, so its size is its cost.
    struct Slot {
        quint32 hash = 0;
        int place = -1;
    };
    const NameKeys &m_keys;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

}

struct BatchRename::ListedNames::Table {
    explicit Table(const QSet<QString> &listed)
        : names(listed.cbegin(), listed.cend()), keys(keysOf(names)), groups(keys)
    {
        for (int i = 0; i < int(keys.size()); ++i)
            groups.add(i, foldedHash(keys.at(i)));
    }
    static NameKeys keysOf(const QList<QString> &names)
    {
        NameKeys keys(names.size());
        for (const QString &name : names)
            keys.append(name);
        return keys;
    }
    bool holds(QStringView key, size_t hash) const { return groups.find(key, hash) >= 0; }
    QList<QString> names; // the keys are views of these
    NameKeys keys;
    NameGroups groups;
};

BatchRename::ListedNames::ListedNames(const QSet<QString> &names)
    : m_table(names.isEmpty() ? nullptr : std::make_shared<const Table>(names))
{
}

bool BatchRename::ListedNames::isEmpty() const { return !m_table; }

// Named, not anonymous: sources are compiled together in unity builds.
namespace BatchRenameSteps {

// One item of a rename: where it is and the name it is to get in its folder.
struct Wanted {
    QString path;
    QString newName;
};

// One folder's share of a rename, with the order its steps run in.
struct FolderWork {
    QByteArray folder;
    struct Item {
        int wanted = 0; // index into the wanted list
        QByteArray from;
        QByteArray to;
        QByteArray temporary; // set when it passes through a hidden name
        quint64 device = 0;
        quint64 inode = 0;
        QByteArray at; // its name now
        int error = 0;
    };
    QList<Item> items;
    QList<BatchRenameJournal::Step> steps;
    BatchRenameJournal::Handle journal;
};

QString inFolder(const QByteArray &folder, const QByteArray &name)
{
    return PathText::decode(folder + (folder.endsWith('/') ? "" : "/") + name);
}

// Orders the steps so that an item takes its new name only once every item that bears
// that name (letter case aside, for file systems that ignore it) has left it. Items in a
// ring, and an item whose new name differs only in case on a file system that ignores
// case, first step aside to a hidden name, which frees theirs; linear in the items.
void order(FolderWork &work, const QList<bool> &asideFirst)
{
    const qsizetype count = work.items.size();
    QList<QString> lowerFrom(count);
    QList<QString> lowerTo(count);
    QHash<QString, QList<int>> byFrom;
    QHash<QString, QList<int>> byTo;
    byFrom.reserve(count);
    byTo.reserve(count);
    for (int i = 0; i < count; ++i) {
        lowerFrom[i] = PathText::decode(work.items.at(i).from).toLower();
        lowerTo[i] = PathText::decode(work.items.at(i).to).toLower();
        byFrom[lowerFrom.at(i)].append(i);
        byTo[lowerTo.at(i)].append(i);
    }
    QList<int> blockers(count, 0);
    for (int i = 0; i < count; ++i)
        for (int j : byFrom.value(lowerTo.at(i)))
            if (j != i)
                ++blockers[i];
    QList<bool> aside(count, false);
    QList<bool> queued(count, false);
    std::deque<int> ready;
    auto free = [&](int j) {
        const auto waiting = byTo.constFind(lowerFrom.at(j));
        if (waiting == byTo.cend())
            return;
        for (int i : *waiting) {
            if (i != j && --blockers[i] == 0 && !queued.at(i)) {
                queued[i] = true;
                ready.push_back(i);
            }
        }
    };
    auto stepAside = [&](int k) {
        FolderWork::Item &item = work.items[k];
        item.temporary = BatchRenameJournal::temporaryName();
        work.steps.append({k, item.device, item.inode, item.from, item.temporary});
        aside[k] = true;
        free(k);
    };
    work.steps.reserve(count + 8);
    for (int i = 0; i < count; ++i)
        if (asideFirst.at(i))
            stepAside(i);
    for (int i = 0; i < count; ++i) {
        if (blockers.at(i) == 0 && !queued.at(i)) {
            queued[i] = true;
            ready.push_back(i);
        }
    }
    int next = 0;
    while (true) {
        while (!ready.empty()) {
            const int i = ready.front();
            ready.pop_front();
            const FolderWork::Item &item = work.items.at(i);
            work.steps.append({i, item.device, item.inode, aside.at(i) ? item.temporary : item.from, item.to});
            if (!aside.at(i))
                free(i);
        }
        while (next < count && (queued.at(next) || aside.at(next)))
            ++next;
        if (next == count)
            break;
        stepAside(next); // a ring: one of its items steps aside
    }
}

// Runs one folder's steps. A step that fails costs only its item, which keeps its name; an
// item stranded under its hidden name goes back to its old name, else to a free visible
// name beside it.
void run(FolderWork &work, TransferProgress &done, const std::function<void(const TransferProgress &)> &progress,
         const std::atomic_bool *cancelled)
{
    const QString folderText = PathText::decode(work.folder);
    // Out of a hidden name: to its new name when that is free by now, else its old one, else
    // a free visible name beside the old one.
    auto rescue = [&](FolderWork::Item &item, bool tryNewName) {
        const QString aside = inFolder(work.folder, item.temporary);
        if (tryNewName && Mover::move(aside, inFolder(work.folder, item.to)) == 0) {
            item.at = item.to;
            item.error = 0;
            return;
        }
        if (Mover::move(aside, inFolder(work.folder, item.from)) == 0) {
            item.at = item.from;
            return;
        }
        for (int attempt = 0; attempt < 8; ++attempt) {
            const QByteArray visible = PathText::encode(FileNames::freeName(folderText, PathText::decode(item.from)));
            const int placed = Mover::move(aside, inFolder(work.folder, visible));
            if (placed == 0) {
                item.at = visible;
                return;
            }
            if (placed != EEXIST)
                return;
        }
    };
    bool stopped = false;
    for (const BatchRenameJournal::Step &step : std::as_const(work.steps)) {
        FolderWork::Item &item = work.items[step.item];
        if (item.error != 0)
            continue;
        if (!stopped && cancelled && cancelled->load())
            stopped = true;
        if (stopped) {
            if (item.at == item.from)
                item.error = ECANCELED;
            continue;
        }
        const bool leaving = !item.temporary.isEmpty() && step.to == item.temporary;
        if (progress) {
            done.currentName = PathText::decode(item.to);
            progress(done);
        }
        const int error = Mover::move(inFolder(work.folder, step.from), inFolder(work.folder, step.to));
        if (!leaving)
            ++done.itemsDone;
        if (error == 0) {
            item.at = step.to;
            continue;
        }
        item.error = error;
        if (item.at == item.temporary)
            rescue(item, false);
    }
    if (!stopped)
        return;
    for (FolderWork::Item &item : work.items) {
        if (item.at == item.temporary) {
            item.error = ECANCELED;
            rescue(item, true);
        }
    }
}

// Renames each wanted item in its own folder through the steps of order(), journaled.
// `allOrNothing`: an item gone before the start fails the whole rename, nothing renamed;
// otherwise it only fails itself.
BatchRename::Outcome renameAll(const QList<Wanted> &wanted, bool allOrNothing,
                               const std::function<void(const TransferProgress &)> &progress,
                               const std::atomic_bool *cancelled)
{
    BatchRename::Outcome outcome;
    QList<std::optional<BatchRename::NotRenamed>> gone(wanted.size());
    QList<FolderWork> works;
    QHash<QByteArray, int> workOf;
    QList<QList<bool>> asideFirst;
    for (int i = 0; i < wanted.size(); ++i) {
        const QByteArray path = PathText::encode(wanted.at(i).path);
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray folder = slash <= 0 ? QByteArray("/") : path.left(slash);
        const QByteArray from = path.mid(slash + 1);
        const QByteArray to = PathText::encode(wanted.at(i).newName);
        struct stat status;
        if (::lstat(path.constData(), &status) != 0) {
            const int error = errno;
            if (allOrNothing) {
                outcome.error = error;
                return outcome;
            }
            gone[i] = BatchRename::NotRenamed{PathText::decode(from), wanted.at(i).newName, QString(), error};
            continue;
        }
        auto found = workOf.constFind(folder);
        if (found == workOf.cend()) {
            found = workOf.insert(folder, int(works.size()));
            works.append(FolderWork());
            works.last().folder = folder;
            asideFirst.append(QList<bool>());
        }
        FolderWork &work = works[*found];
        FolderWork::Item item;
        item.wanted = i;
        item.from = from;
        item.to = to;
        item.device = quint64(status.st_dev);
        item.inode = quint64(status.st_ino);
        item.at = from;
        work.items.append(item);
        // Only the letter case changes, on a file system that ignores it: the new name
        // finds the item itself.
        struct stat target;
        const bool sameItem = from != to && QString::compare(PathText::decode(from), wanted.at(i).newName,
                                                             Qt::CaseInsensitive) == 0
            && ::lstat(QByteArray(folder + '/' + to).constData(), &target) == 0 && target.st_ino == status.st_ino
            && target.st_dev == status.st_dev;
        asideFirst[*found].append(sameItem);
    }
    TransferProgress done;
    for (int w = 0; w < works.size(); ++w) {
        order(works[w], asideFirst.at(w));
        done.itemsTotal += int(works.at(w).items.size());
    }
    // Every journal is written before the first step; nothing is renamed without one.
    for (int w = 0; w < works.size(); ++w) {
        if (const int error = BatchRenameJournal::begin(works.at(w).folder, works.at(w).steps, &works[w].journal)) {
            for (int v = 0; v < w; ++v)
                BatchRenameJournal::end(works.at(v).journal);
            outcome.error = error;
            return outcome;
        }
    }
    for (FolderWork &work : works) {
        run(work, done, progress, cancelled);
        BatchRenameJournal::end(work.journal);
    }
    if (progress)
        progress(done);

    QList<std::optional<FileMove>> moved(wanted.size());
    for (const FolderWork &work : std::as_const(works)) {
        // Names still held by items that kept them: a rename to one of those failed because
        // of that item, not on its own.
        QSet<QString> stillHeld;
        for (const FolderWork::Item &item : work.items)
            if (item.at == item.from && item.error != 0)
                stillHeld.insert(PathText::decode(item.from).toLower());
        for (const FolderWork::Item &item : work.items) {
            if (item.error == 0 && item.at == item.to) {
                moved[item.wanted] = FileMove{inFolder(work.folder, item.from), inFolder(work.folder, item.to)};
                continue;
            }
            BatchRename::NotRenamed left{PathText::decode(item.from), PathText::decode(item.to),
                                         item.at.isEmpty() ? QString() : PathText::decode(item.at), item.error};
            left.heldByAnother = item.error == EEXIST && stillHeld.contains(left.wanted.toLower());
            gone[item.wanted] = left;
        }
    }
    for (int i = 0; i < wanted.size(); ++i) {
        if (moved.at(i))
            outcome.moves.append(*moved.at(i));
        else if (gone.at(i))
            outcome.notRenamed.append(*gone.at(i));
    }
    outcome.cancelled = std::any_of(outcome.notRenamed.cbegin(), outcome.notRenamed.cend(),
                                    [](const BatchRename::NotRenamed &item) { return item.error == ECANCELED; });
    return outcome;
}

}

using namespace BatchRenameSteps;

QString batchRenameModeTitle(BatchRenameMode mode)
{
    switch (mode) {
    case BatchRenameMode::replace: return tr("Replace Text");
    case BatchRenameMode::add: return tr("Add Text");
    case BatchRenameMode::number: return tr("Name and Number");
    }
    return {};
}

QList<BatchRenameItem> BatchRename::itemsOf(const QList<FileItem> &items)
{
    QList<BatchRenameItem> list;
    list.reserve(items.size());
    for (const FileItem &item : items)
        list.append(BatchRenameItem::of(item.path(), item.isFolder));
    return list;
}

QList<BatchRenameRow> BatchRename::rows(const BatchRenameRule &rule, const QList<BatchRenameItem> &items,
                                        const QSet<QString> &listedNames)
{
    return rows(rule, items, ListedNames(listedNames));
}

QList<BatchRenameRow> BatchRename::rows(const BatchRenameRule &rule, const QList<BatchRenameItem> &items,
                                        const ListedNames &listedNames)
{
    Preview preview(items, listedNames);
    return preview.rows(rule);
}

struct BatchRename::Preview::State {
    State(const QList<BatchRenameItem> &items, const ListedNames &listed)
        : listedNames(listed), newKeys(items.size()), newGroups(newKeys)
    {
        parts.reserve(size_t(items.size()));
        QList<BatchRenameRow> &rows = buffers[0];
        rows.reserve(items.size());
        marks.assign(size_t(items.size()), 0);
        QHash<QString, int> extensions;
        for (const BatchRenameItem &item : items) {
            const QString name = item.name.isNull() ? batchRenameNameOf(item.path) : item.name;
            const auto [stem, extension] = split(name, item.isFolder);
            int lowered = -1;
            if (!isAscii(extension)) {
                const QString key = extension.toString().toLower();
                lowered = int(extensions.emplace(key, int(loweredExtensions.size())).value());
                if (lowered == loweredExtensions.size())
                    loweredExtensions.append(key);
            }
            parts.push_back({int(stem.size()), int(extension.size()), int(graphemes(extension)), lowered,
                             name.startsWith(QLatin1Char('.'))});
            if (rows.size() % kPieceRows == 0)
                pieceStarts.push_back(text.size());
            text.append(name);
            rows.append({item.path, name, QString(), std::nullopt});
            rows.last().newName.reserve(name.size() + 24);
        }
    }
    // What a new name is judged by alone, while it is fresh in the cache.
    enum Fault : quint8 { none, typeName, firstNameFault };
    enum Mark : quint8 {
        faultBits = 0x07,
        changed = 0x08,    // its new name is not its name
        shared = 0x10,     // another row would get the same name
        taken = 0x20,      // the folder holds its new name besides the items
        hadProblem = 0x40, // when its rows of buffers[0] were last made; 0x80 for buffers[1]
        hadProblems = 0xC0,
    };
    // An item's name, in `text` after the one before it: the part before its extension, the
    // extension and its characters.
    struct Part {
        int stemLength = 0;
        int extensionLength = 0;
        int extensionGraphemes = 0;
        int loweredExtension = -1; // of loweredExtensions, when the extension is not ASCII
        bool hidden = false;
        int length() const { return stemLength + extensionLength; }
    };
    // The table of the names the items have now, made when first needed.
    const NameGroups &oldNames()
    {
        if (!oldGroups) {
            oldKeys.emplace(qsizetype(parts.size()));
            qsizetype at = 0;
            for (const Part &part : parts) {
                oldKeys->append(QStringView(text).sliced(at, part.length()));
                at += part.length();
            }
            oldGroups.emplace(*oldKeys);
            for (int k = 0; k < int(parts.size()); ++k)
                oldGroups->add(k, foldedHash(oldKeys->at(k)));
        }
        return *oldGroups;
    }

    ListedNames listedNames;
    // The items' names one after the other, read in order on every keystroke; never changed,
    // as the old keys are views of it.
    QString text;
    std::vector<qsizetype> pieceStarts; // where each piece of kPieceRows names begins in `text`
    std::vector<Part> parts;
    QList<QString> loweredExtensions; // each once
    // Each keystroke writes the rows not made last, so the last ones stay as they were
    // while the next are made (on another thread); the second is made on the second keystroke.
    QList<BatchRenameRow> buffers[2];
    Summary summaries[2];
    int last = -1; // none made yet
    bool secondMade = false;
    std::optional<NameKeys> oldKeys;
    std::optional<NameGroups> oldGroups;
    // Each keystroke's, kept with their storage for the next.
    NameKeys newKeys;
    NameGroups newGroups;
    std::vector<quint32> hashes;
    // A row's Fault (or a FileNames::NameFault after them) in its low bits, and its marks.
    std::vector<quint8> marks;
};

BatchRename::Preview::Preview(const QList<BatchRenameItem> &items, const ListedNames &listedNames)
    : m_state(std::make_unique<State>(items, listedNames))
{
}

BatchRename::Preview::~Preview() = default;

void BatchRename::Preview::setListedNames(const ListedNames &listedNames) { m_state->listedNames = listedNames; }

const QList<BatchRenameRow> &BatchRename::Preview::rows() const { return m_state->buffers[std::max(m_state->last, 0)]; }

const BatchRename::Preview::Summary &BatchRename::Preview::summary() const { return m_state->summaries[std::max(m_state->last, 0)]; }

const QList<BatchRenameRow> &BatchRename::Preview::rows(const BatchRenameRule &rule)
{
    State &state = *m_state;
    const int buffer = state.last == 0 ? 1 : 0;
    if (buffer == 1 && !state.secondMade) {
        // The second starts as the first: same rows, same problems.
        state.buffers[1] = state.buffers[0];
        for (quint8 &mark : state.marks)
            mark = quint8(mark | ((mark & State::hadProblem) << 1));
        state.secondMade = true;
    }
    QList<BatchRenameRow> &rows = state.buffers[buffer];
    const quint8 hadProblem = quint8(State::hadProblem << buffer);
    const qint64 count = rows.size();
    // The last number must fit: refused rather than wrapped round.
    const bool overflows = rule.mode == BatchRenameMode::number && count > 0
        && rule.start > std::numeric_limits<qint64>::max() - (count - 1);
    const qint64 last = overflows ? rule.start : rule.start + std::max<qint64>(count - 1, 0);
    const int width = std::max<int>(2, int(QString::number(last).size()));
    const QString numberName = rule.name.trimmed();

    // Each new name's key and hash are taken while the name is fresh in the cache: at
    // 100,000 names a second pass over them waits on memory. Many rows are made in pieces
    // side by side, each row's work its own.
    NameKeys &newKeys = state.newKeys;
    state.hashes.resize(size_t(count));
    const int pieces = count >= 2 * kPieceRows ? int((count + kPieceRows - 1) / kPieceRows) : 1;
    newKeys.reset(count, pieces);
    BatchRenameRow *const rowsAt = rows.data(); // detached here, before the pieces write
    const auto makePiece = [&](int piece) {
        const qsizetype from = piece * kPieceRows;
        const qsizetype to = pieces == 1 ? count : std::min<qsizetype>(count, from + kPieceRows);
        qsizetype oldAt = from == 0 ? 0 : state.pieceStarts[size_t(piece)];
        for (qsizetype i = from; i < to; ++i) {
            BatchRenameRow &row = rowsAt[i];
            const State::Part &part = state.parts[size_t(i)];
            const QStringView old = QStringView(state.text).sliced(oldAt, part.length());
            oldAt += part.length();
            const QStringView stem = old.first(part.stemLength);
            const QStringView extension = old.sliced(part.stemLength);
            // The new name is built in place over the last one: its stem, then the extension.
            QString &fresh = row.newName;
            if (!fresh.isEmpty())
                fresh.truncate(0);
            switch (rule.mode) {
            case BatchRenameMode::replace:
                makeRoom(fresh, old.size() + 16);
                appendReplaced(fresh, stem, rule.find, rule.replaceWith);
                break;
            case BatchRenameMode::add:
                makeRoom(fresh, old.size() + rule.text.size());
                if (rule.before)
                    fresh.append(rule.text).append(stem);
                else
                    fresh.append(stem).append(rule.text);
                break;
            case BatchRenameMode::number: {
                makeRoom(fresh, numberName.size() + 1 + width + 2 + extension.size());
                if (!numberName.isEmpty())
                    fresh.append(numberName).append(QLatin1Char(' '));
                appendPadded(fresh, overflows ? rule.start : rule.start + i, width);
                break;
            }
            }
            const qsizetype newStemLength = fresh.size();
            // The stem ends where the extension's characters begin, unless its last character
            // could join the extension's first (outside ASCII); only then are they counted.
            const bool plainEnd = newStemLength == 0 || fresh.back().unicode() < 0x80;
            fresh.append(extension);
            const QStringView newStem = plainEnd || extension.isEmpty()
                ? QStringView(fresh).first(newStemLength)
                : dropLast(QStringView(fresh), part.extensionGraphemes);
            // A name may start with "." only when the item was hidden already.
            quint8 &marks = state.marks[size_t(i)];
            marks &= State::hadProblems;
            if (newStem.trimmed().isEmpty())
                marks |= State::typeName;
            else if (const auto fault = FileNames::nameFault(fresh, {.mayHide = part.hidden}))
                marks |= quint8(State::firstNameFault + quint8(*fault));
            if (QStringView(fresh) != old)
                marks |= State::changed;
            if (part.loweredExtension < 0)
                newKeys.set(piece, i, fresh);
            else
                newKeys.set(piece, i, QStringView(fresh).first(newStemLength), state.loweredExtensions.at(part.loweredExtension));
            state.hashes[size_t(i)] = quint32(foldedHash(newKeys.at(i)));
        }
    };
    if (pieces == 1) {
        makePiece(0);
    } else {
        // A few threads at most, each taking every few pieces: the window's thread and the
        // other work of the pool keep their share of the machine.
        const int threads = std::min(pieces, kPieceThreads);
        std::vector<int> each(static_cast<size_t>(threads));
        std::iota(each.begin(), each.end(), 0);
        QtConcurrent::blockingMap(WorkerPools::pool(WorkerPools::Pool::PaneArranging), each, [&](int first) {
            for (int piece = first; piece < pieces; piece += threads)
                makePiece(piece);
        });
    }

    // Rows that would share a name, and names the folder holds besides the items' own.
    NameGroups &newGroups = state.newGroups;
    newGroups.clear();
    std::vector<quint8> &marks = state.marks;
    constexpr int kAhead = 8;
    for (int i = 0; i < int(count); ++i) {
        if (i + kAhead < int(count))
            newGroups.prefetch(state.hashes[size_t(i + kAhead)]);
        const int first = newGroups.add(i, state.hashes[size_t(i)]);
        if (first != i) {
            marks[size_t(first)] |= State::shared;
            marks[size_t(i)] |= State::shared;
        }
    }
    // A new name is taken when the folder lists it and no item of the rename gives it up;
    // a name two rows would share is refused for that already.
    const ListedNames &listedNames = state.listedNames;
    for (int i = 0; !listedNames.isEmpty() && i < int(count); ++i) {
        const size_t at = size_t(i);
        if (i + kAhead < int(count))
            listedNames.m_table->groups.prefetch(state.hashes[at + kAhead]);
        if ((marks[at] & State::shared) || !listedNames.m_table->holds(newKeys.at(i), state.hashes[at]))
            continue;
        if (state.oldNames().find(newKeys.at(i), state.hashes[at]) < 0)
            marks[at] |= State::taken;
    }

    // Only rows with a problem, now or from the last keystroke, are touched again.
    const QString typeName = tr("Type a name.");
    const QString tooBig = tr("The numbers would be too big. Start lower.");
    Summary &summary = state.summaries[buffer];
    summary = {};
    for (qsizetype i = 0; i < count; ++i) {
        quint8 &mark = marks[size_t(i)];
        const quint8 fault = mark & State::faultBits;
        const bool taken = (mark & State::taken) && (mark & State::changed);
        const bool maybe = overflows || fault != State::none || (mark & State::shared) || taken;
        if (!maybe && !(mark & hadProblem)) {
            summary.changing += (mark & State::changed) ? 1 : 0;
            continue;
        }
        BatchRenameRow &row = rows[i];
        row.problem.reset();
        if (overflows) {
            row.problem = tooBig;
        } else if (fault == State::typeName) {
            row.problem = typeName;
        } else if (fault != State::none) {
            row.problem = FileNames::faultText(FileNames::NameFault(fault - State::firstNameFault));
        } else if (mark & State::shared) {
            row.problem = duplicateProblem(row.newName);
            ++summary.sharing;
        } else if (taken) {
            row.problem = tr("“%1” is already in this folder.").arg(row.newName);
        }
        if (row.problem) {
            mark |= hadProblem;
            if (!summary.firstProblem)
                summary.firstProblem = row.problem;
        } else {
            mark &= quint8(~hadProblem);
            summary.changing += (mark & State::changed) ? 1 : 0;
        }
    }
    state.last = buffer;
    return rows;
}

QString BatchRename::duplicateProblem(const QString &newName)
{
    return tr("Two would be called “%1”.").arg(newName);
}

QStringList BatchRename::Outcome::notRenamedNames() const
{
    QStringList names;
    for (const NotRenamed &item : notRenamed)
        names.append(item.name);
    return names;
}

BatchRename::Outcome BatchRename::perform(const QList<BatchRenameRow> &rows,
                                          const std::function<void(const TransferProgress &)> &progress,
                                          const std::atomic_bool *cancelled)
{
    QList<Wanted> wanted;
    for (const BatchRenameRow &row : rows)
        if (row.changes() && !row.problem)
            wanted.append({QDir::cleanPath(row.path), row.newName});
    return renameAll(wanted, true, progress, cancelled);
}

BatchRename::Outcome BatchRename::revert(const QList<FileMove> &moves,
                                         const std::function<void(const TransferProgress &)> &progress,
                                         const std::atomic_bool *cancelled)
{
    QList<Wanted> wanted;
    for (const FileMove &move : moves)
        wanted.append({QDir::cleanPath(move.to), batchRenameNameOf(QDir::cleanPath(move.from))});
    return renameAll(wanted, false, progress, cancelled);
}
