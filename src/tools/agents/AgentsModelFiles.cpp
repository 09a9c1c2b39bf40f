#include "tools/agents/AgentsModel.h"

#include "platform/Counts.h"
#include "platform/WorkerPools.h"
#include "tools/agents/AgentConfig.h"
#include "tools/agents/AgentFileWriter.h"
#include "tools/agents/AgentsModelSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringDecoder>

using namespace AgentsModelSupport;

// Set-up files.

std::optional<QString> AgentsModel::fileURL() const
{
    if (!m_file)
        return std::nullopt;
    const std::optional<AgentProject> project = openedProject();
    if (!project)
        return std::nullopt;
    return project->folder + QLatin1Char('/') + *m_file;
}

void AgentsModel::selectTab(std::optional<AgentKind> agent)
{
    assign(m_tab, agent);
    assign(m_copyTarget, std::optional<QString>());
    if (m_tab) {
        const std::optional<AgentProject> project = openedProject();
        if (project) {
            const std::optional<AgentSetup> setup = project->setup(*m_tab);
            if (setup && !setup->files.isEmpty()) {
                openFile(setup->files.first());
                planCopy();
                return;
            }
        }
    }
    assign(m_file, std::optional<QString>());
    planCopy();
}

void AgentsModel::openFile(const QString &path)
{
    assign(m_file, std::optional<QString>(path));
    assign(m_editing, !opensRendered(path));
    const std::optional<QString> url = fileURL();
    if (!url || m_saved.contains(*url) || m_loading.contains(*url))
        return;
    readFromDisk(*url);
}

void AgentsModel::readFromDisk(const QString &url)
{
    const quint64 number = ++m_reads;
    m_loading.insert(url, number);
    Q_EMIT changed();
    QPointer<AgentsModel> self(this);
    WorkerPools::start(WorkerPools::Pool::AgentReads, url, [self, url, number] {
        const std::optional<QByteArray> bytes = AgentConfig::readBytes(url, readLimit);
        QMetaObject::invokeMethod(
            qApp,
            [self, url, number, bytes] {
                // Only the file's latest read is taken, and none that a write overtook.
                if (self && self->m_loading.value(url) == number)
                    self->takeRead(url, bytes);
            },
            Qt::QueuedConnection);
    });
}

void AgentsModel::takeRead(const QString &url, const std::optional<QByteArray> &bytes)
{
    const bool wasLoading = m_loading.remove(url) > 0;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = bytes ? decoder.decode(*bytes) : QString();
    if (!bytes || decoder.hasError()) {
        if (!m_unreadable.contains(url) || wasLoading) {
            m_unreadable.insert(url);
            Q_EMIT changed();
        }
        return;
    }
    m_saved.insert(url, text);
    m_savedBytes.insert(url, *bytes);
    m_unreadable.remove(url);
    Q_EMIT changed();
}

void AgentsModel::runWrite(std::function<Apply()> work)
{
    ++m_writes;
    Q_EMIT changed();
    QPointer<AgentsModel> self(this);
    WorkerPools::start(WorkerPools::Pool::AgentWrites, [self, work = std::move(work)] {
        Apply apply = work();
        QMetaObject::invokeMethod(
            qApp,
            [self, apply = std::move(apply)] {
                if (!self)
                    return;
                --self->m_writes;
                apply(*self);
                Q_EMIT self->changed();
            },
            Qt::QueuedConnection);
    });
}

QString AgentsModel::text(const QString &url) const
{
    if (m_drafts.contains(url))
        return m_drafts.value(url);
    return m_saved.value(url);
}

bool AgentsModel::isEdited(const QString &url) const
{
    if (!m_drafts.contains(url))
        return false;
    return !m_saved.contains(url) || m_drafts.value(url) != m_saved.value(url);
}

void AgentsModel::setDraft(const QString &url, const QString &text)
{
    if (m_drafts.contains(url) && m_drafts.value(url) == text)
        return;
    m_drafts.insert(url, text);
    Q_EMIT changed();
}

void AgentsModel::revert(const QString &url)
{
    m_drafts.remove(url);
    // A save refused because the file changed left no saved text: the disk's is read now.
    if (!m_saved.contains(url) && m_file && fileURL() == url)
        openFile(*m_file);
    Q_EMIT changed();
}

void AgentsModel::setEditing(bool editing) { assign(m_editing, editing); }

void AgentsModel::setRevealed(const QString &url, bool revealed)
{
    if (revealed == m_revealed.contains(url))
        return;
    if (revealed)
        m_revealed.insert(url);
    else
        m_revealed.remove(url);
    Q_EMIT changed();
}

void AgentsModel::saveFile()
{
    const std::optional<QString> url = fileURL();
    // A file still being read has no text to check the disk's against: it waits for it.
    if (isWriting() || !url || !m_drafts.contains(*url) || !isEdited(*url) || m_unreadable.contains(*url) ||
        m_loading.contains(*url) || !m_file)
        return;
    const QString draft = m_drafts.value(*url);
    const QString shownPath = *m_file;
    // The bytes the editor's text came from; none for a file that was gone when read.
    const std::optional<QByteArray> expected =
        m_savedBytes.contains(*url) ? std::optional<QByteArray>(m_savedBytes.value(*url)) : std::nullopt;
    const QString target = *url;
    runWrite([target, draft, shownPath, expected, home = m_homePath]() -> Apply {
        const std::optional<QByteArray> before = AgentFileWriter::currentBytes(target);
        const AgentFileWriter::Result result = AgentFileWriter::write(target, draft.toUtf8(), expected);
        return [=](AgentsModel &m) { m.savedFile({target, before, draft.toUtf8()}, shownPath, result, home); };
    });
}

void AgentsModel::savedFile(const AgentFileWriter::Written &written, const QString &shownPath,
                            const AgentFileWriter::Result &result, const QString &home)
{
    const QString &url = written.path;
    if (result.outcome == AgentFileWriter::Outcome::changed) {
        // The editor's text is no longer what's on disk: Revert shows the disk's.
        m_saved.remove(url);
        m_savedBytes.remove(url);
        Q_EMIT changed();
        //: AI Agents: a notice when a setup file changed on disk since it was read; the value is its path in the project
        showProblem(modelText("%1 changed on disk since Quendo read it, so it wasn't saved. Your edit is still here; Revert "
                     "shows the file as it is now.")
                      .arg(shownPath));
        return;
    }
    if (result.outcome == AgentFileWriter::Outcome::readOnly) {
        //: AI Agents: a notice when a setup file is read-only; the value is the file's path in the project
        showProblem(modelText("Couldn't save %1: it's read-only. Your edit is still here.").arg(shownPath));
        return;
    }
    if (result.outcome == AgentFileWriter::Outcome::failed) {
        //: AI Agents: a notice when a setup file couldn't be saved; the values are the file's path in the project and the system's reason
        showProblem(modelText("Couldn't save %1: %2").arg(shownPath, result.error));
        return;
    }
    const QString draft = QString::fromUtf8(written.after);
    m_loading.remove(url);
    m_saved.insert(url, draft);
    m_savedBytes.insert(url, written.after);
    // Text typed while the save was written stays a draft.
    if (m_drafts.value(url) == draft)
        m_drafts.remove(url);
    Q_EMIT changed();
    //: AI Agents: a notice after saving a setup file; the value is the file's path in the project (CLAUDE.md)
    showToast(modelText("Saved %1").arg(shownPath), [this, written, home] {
        runWrite([written, home]() -> Apply {
            const AgentFileWriter::Undone undone = AgentFileWriter::undoAll({written});
            // The file stays as another program left it; the editor shows it as it is now.
            const std::optional<QByteArray> now =
                undone.whole() ? std::nullopt : AgentConfig::readBytes(written.path, readLimit);
            return [=](AgentsModel &m) {
                if (!undone.whole()) {
                    m.takeRead(written.path, now);
                    m.showProblem(undoneText(undone, home));
                    return;
                }
                const std::optional<QByteArray> &before = written.before;
                const QString target = written.path;
                QStringDecoder decoder(QStringDecoder::Utf8);
                const QString text = before ? decoder.decode(*before) : QString();
                m.m_loading.remove(target);
                if (before && !decoder.hasError()) {
                    m.m_saved.insert(target, text);
                    m.m_savedBytes.insert(target, *before);
                } else {
                    m.m_saved.remove(target);
                    m.m_savedBytes.remove(target);
                }
                m.m_drafts.remove(target);
                Q_EMIT m.changed();
            };
        });
    });
}

// Copy Setup To.

void AgentsModel::setCopyOpen(bool open)
{
    assign(m_copyOpen, open);
    planCopy();
}

void AgentsModel::setCopyTarget(const std::optional<QString> &target)
{
    assign(m_copyTarget, target);
    planCopy();
}

void AgentsModel::setAskReplace(bool ask) { assign(m_askReplace, ask); }

QString AgentsModel::copyKey() const
{
    if (!m_copyOpen || !m_tab)
        return {};
    const std::optional<AgentProject> source = openedProject();
    const std::optional<AgentSetup> setup = source ? source->setup(*m_tab) : std::nullopt;
    const std::optional<AgentProject> target = projectAt(m_copyTarget);
    if (!setup || !target)
        return {};
    return source->folder + QChar(0) + target->folder + QChar(0) + setup->files.join(QChar(1));
}

std::optional<SetupCopy> AgentsModel::copyPlan() const
{
    const QString key = copyKey();
    if (key.isEmpty() || key != m_copyPlanned.key)
        return std::nullopt;
    return m_copyPlanned.plan;
}

bool AgentsModel::isPlanningCopy() const
{
    const QString key = copyKey();
    return !key.isEmpty() && (key != m_copyPlanned.key || !m_copyPlanned.plan);
}

void AgentsModel::planCopy(bool again)
{
    const QString key = copyKey();
    if (key.isEmpty()) {
        if (!m_copyPlanned.key.isEmpty()) {
            m_copyPlanned.key.clear();
            m_copyPlanned.plan.reset();
            ++m_copyPlanned.number; // what is still being looked at is let go
            Q_EMIT changed();
        }
        return;
    }
    if (key == m_copyPlanned.key && !again)
        return;
    // The same choice looked at again keeps showing what was found meanwhile.
    if (key != m_copyPlanned.key)
        m_copyPlanned.plan.reset();
    m_copyPlanned.key = key;
    const quint64 number = ++m_copyPlanned.number;
    const std::optional<AgentProject> source = openedProject();
    const QStringList files = source->setup(*m_tab)->files;
    const QString from = source->folder;
    const QString to = projectAt(m_copyTarget)->folder;
    Q_EMIT changed();
    QPointer<AgentsModel> self(this);
    WorkerPools::start(WorkerPools::Pool::AgentReads, to, [self, files, from, to, number] {
        const SetupCopy plan = SetupCopy::make(files, from, to);
        QMetaObject::invokeMethod(
            qApp,
            [self, plan, number] {
                if (!self || self->m_copyPlanned.number != number)
                    return;
                self->m_copyPlanned.plan = plan;
                Q_EMIT self->changed();
            },
            Qt::QueuedConnection);
    });
}

void AgentsModel::copySetup(std::optional<bool> replace)
{
    if (isWriting() || !m_tab)
        return;
    const std::optional<AgentProject> source = openedProject();
    const std::optional<AgentProject> target = projectAt(m_copyTarget);
    const std::optional<AgentSetup> setup = source ? source->setup(*m_tab) : std::nullopt;
    if (!setup || !target)
        return;
    const QString agentName = Agents::name(*m_tab);
    runWrite([files = setup->files, from = source->folder, to = target->folder, toName = target->displayName(),
              agentName, replace, home = m_homePath]() -> Apply {
        const SetupCopy plan = SetupCopy::make(files, from, to);
        if (!replace && !plan.existing().isEmpty())
            return [](AgentsModel &m) {
                m.assign(m.m_askReplace, true);
                // What the panel lists is looked at again: the worker found more there.
                m.planCopy(true);
            };
        QString error;
        const std::optional<SetupCopy::Result> result = plan.perform(replace.value_or(false), &error);
        return [=](AgentsModel &m) {
            m.assign(m.m_askReplace, false);
            if (!result) {
                //: AI Agents: a notice when Copy Setup To failed partway and what it did was put back; the value is the reason
                m.showProblem(modelText("Couldn't copy: %1. What was copied so far was put back.").arg(error));
                return;
            }
            m.assign(m.m_copyOpen, false);
            m.assign(m.m_copyTarget, std::optional<QString>());
            m.refresh();
            const SetupCopy::Result done = *result;
            //: AI Agents: a notice after Copy Setup To; the values are the agent's name (Claude Code), the project's name and how many files were copied
            m.showToast(modelText("Copied %1's setup to %2: %3").arg(agentName, toName, Counts::files(done.count())),
                        [&m, done, home] {
                            m.runWrite([done, home]() -> Apply {
                                const AgentFileWriter::Undone undone = SetupCopy::undo(done);
                                return [=](AgentsModel &model) {
                                    model.refresh();
                                    if (!undone.whole())
                                        model.showProblem(undoneText(undone, home));
                                };
                            });
                        });
        };
    });
}
