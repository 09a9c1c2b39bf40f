#include "browser/model/PaneUndo.h"

#include <QDir>
#include <QHash>

#include <algorithm>

namespace {

// While a stack is rebuilt its commands neither act nor announce.
bool g_quiet = false;

struct Quiet {
    Quiet() { g_quiet = true; }
    ~Quiet() { g_quiet = false; }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;
};

// The steps with needed places, for retireNeeding.
QList<std::weak_ptr<PaneUndoEntry>> &needingSteps()
{
    static QList<std::weak_ptr<PaneUndoEntry>> steps;
    return steps;
}

bool liesIn(const QString &path, const QString &folder)
{
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

QHash<const QUndoStack *, PaneUndo::Announcer> &announcers()
{
    static QHash<const QUndoStack *, PaneUndo::Announcer> table;
    return table;
}

void finished(const std::shared_ptr<PaneUndoEntry> &entry, bool undone)
{
    // Toasts whose button no longer applies go first; the announcement then takes the place.
    Q_EMIT PaneUndo::Steps::shared().changed(entry.get());
    if (!entry->stack)
        return;
    const auto it = announcers().constFind(entry->stack.data());
    if (it != announcers().cend() && *it)
        (*it)(entry, undone);
}

// A stack cannot drop a command from its middle, so after a step was undone or redone out
// of turn it is built again from its steps: what is done, in order, then what can be
// redone, `moved` going where the user's action put it. Pushing and undoing here change
// nothing (the commands are quiet). False when the stack holds commands of another kind,
// which cannot be made again.
bool rebuild(QUndoStack *stack, const std::shared_ptr<PaneUndoEntry> &moved)
{
    QList<std::shared_ptr<PaneUndoEntry>> done;
    QList<std::shared_ptr<PaneUndoEntry>> undone;
    for (int i = 0; i < stack->count(); ++i) {
        const auto *command = dynamic_cast<const PaneUndoCommand *>(stack->command(i));
        if (!command)
            return false;
        const std::shared_ptr<PaneUndoEntry> &entry = command->entry();
        if (entry == moved)
            continue;
        if (i < stack->index() ? !entry->spent : entry->spent && entry->canRedo())
            (i < stack->index() ? done : undone).append(entry);
    }
    if (!moved->spent)
        done.append(moved);
    else if (moved->canRedo())
        undone.prepend(moved); // the next redo
    Quiet quiet;
    stack->clear();
    for (const auto &list : {done, undone})
        for (const std::shared_ptr<PaneUndoEntry> &entry : list)
            stack->push(new PaneUndoCommand(entry, entry->name));
    for (qsizetype i = 0; i < undone.size(); ++i)
        stack->undo();
    return true;
}

void settle(const std::shared_ptr<PaneUndoEntry> &entry)
{
    if (!entry->stack || rebuild(entry->stack, entry))
        return;
    // A stack shared with other kinds of commands: the step leaves at its turn.
    if (entry->command)
        entry->command->setObsolete(true);
}

}

void PaneUndoEntry::run()
{
    if (spent)
        return;
    const std::shared_ptr<PaneUndoEntry> self = shared_from_this();
    if (stack && command && stack->index() > 0 && stack->command(stack->index() - 1) == command) {
        stack->undo();
        return;
    }
    spent = true;
    settle(self);
    if (undo)
        undo();
    finished(self, true);
}

void PaneUndoEntry::runRedo()
{
    if (!spent || !redo)
        return;
    const std::shared_ptr<PaneUndoEntry> self = shared_from_this();
    if (stack && command && stack->index() < stack->count() && stack->command(stack->index()) == command) {
        stack->redo();
        return;
    }
    spent = false;
    settle(self);
    redo();
    finished(self, false);
}

void PaneUndoEntry::retire()
{
    if (spent)
        return;
    spent = true;
    redo = {}; // nothing is put back, so there is nothing to make again
    settle(shared_from_this());
    Q_EMIT PaneUndo::Steps::shared().changed(this);
}

PaneUndoCommand::PaneUndoCommand(std::shared_ptr<PaneUndoEntry> entry, const QString &text)
    : m_entry(std::move(entry))
{
    if (m_entry->name.isEmpty())
        m_entry->name = text;
    setText(text);
    m_entry->command = this;
}

PaneUndoCommand::~PaneUndoCommand()
{
    if (m_entry->command == this)
        m_entry->command = nullptr;
}

void PaneUndoCommand::undo()
{
    if (g_quiet)
        return;
    if (m_entry->spent) {
        setObsolete(true); // undone already by another road
        return;
    }
    m_entry->spent = true;
    if (!m_entry->canRedo())
        setObsolete(true); // leaves the stack: there is nothing to redo
    const std::shared_ptr<PaneUndoEntry> entry = m_entry;
    if (entry->undo)
        entry->undo();
    finished(entry, true);
}

void PaneUndoCommand::redo()
{
    if (g_quiet || !m_pushed) {
        m_pushed = true;
        return;
    }
    if (!m_entry->spent || !m_entry->redo) {
        setObsolete(true);
        return;
    }
    m_entry->spent = false;
    const std::shared_ptr<PaneUndoEntry> entry = m_entry;
    entry->redo();
    finished(entry, false);
}

namespace PaneUndo {

std::shared_ptr<PaneUndoEntry> record(QUndoStack *stack, const QString &name, std::function<void()> undo,
                                      std::function<void()> redo)
{
    auto entry = std::make_shared<PaneUndoEntry>();
    entry->name = name;
    entry->undo = std::move(undo);
    entry->redo = std::move(redo);
    push(stack, entry);
    return entry;
}

void push(QUndoStack *stack, const std::shared_ptr<PaneUndoEntry> &entry)
{
    if (!stack)
        return;
    entry->stack = stack;
    if (!entry->needs.isEmpty()) {
        needingSteps().removeIf([](const std::weak_ptr<PaneUndoEntry> &step) { return step.expired(); });
        needingSteps().append(entry);
    }
    stack->push(new PaneUndoCommand(entry, entry->name));
}

void retireNeeding(const QStringList &deleted)
{
    QStringList gone;
    for (const QString &path : deleted)
        gone << QDir::cleanPath(path);
    // Copied first: retiring rebuilds stacks, which may drop steps.
    const QList<std::weak_ptr<PaneUndoEntry>> steps = needingSteps();
    for (const std::weak_ptr<PaneUndoEntry> &weak : steps) {
        const std::shared_ptr<PaneUndoEntry> step = weak.lock();
        if (!step || step->spent)
            continue;
        // What is deleted is struck off; the step goes with its last needed place.
        step->needs.removeIf([&gone](const QString &need) {
            const QString clean = QDir::cleanPath(need);
            return std::any_of(gone.cbegin(), gone.cend(), [&clean](const QString &path) { return liesIn(clean, path); });
        });
        if (step->needs.isEmpty())
            step->retire();
    }
    needingSteps().removeIf([](const std::weak_ptr<PaneUndoEntry> &step) {
        const auto live = step.lock();
        return !live || live->spent;
    });
}

void setAnnouncer(QUndoStack *stack, Announcer announcer)
{
    if (!stack)
        return;
    if (!announcers().contains(stack))
        QObject::connect(stack, &QObject::destroyed, [stack] { announcers().remove(stack); });
    announcers().insert(stack, std::move(announcer));
}

Steps &Steps::shared()
{
    static Steps *steps = new Steps;
    return *steps;
}

}
