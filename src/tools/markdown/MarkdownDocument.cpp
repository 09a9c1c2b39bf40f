/*
 * Holds one Markdown file for a page: it reads the file on a worker pool, keeps the last read or
 * saved text, and writes the current text back. Unsaved edits live in a drafts store keyed by the
 * file's URL, and the text shown is the draft if there is one, else the saved text. Every read
 * carries a generation number, so a result that a newer load has overtaken is dropped. Stamps
 * taken when the file is opened or written let a save notice that the file changed in between.
 */
#include "tools/markdown/MarkdownDocument.h"

#include "platform/AssignChanged.h"
#include "platform/ByteCountText.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/WorkerPools.h"
#include "settings/MarkdownOpener.h"
#include "tools/markdown/MarkdownDrafts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

namespace {

QString docTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("MarkdownDocument", text, comment);
}

std::optional<QDateTime> modifiedOf(const std::optional<FileStamp> &stamp)
{
    if (!stamp)
        return std::nullopt;
    // Nanoseconds to milliseconds, dropping the rest: 1,500,000 ns gives 1 ms. It is used for the
    // modified date only; the checks for changes compare whole stamps.
    return QDateTime::fromMSecsSinceEpoch(stamp->modifiedNs / 1'000'000);
}

// Reading may wait on a slow or dead mount: its own small pool, never the global one.
QThreadPool *mdReadPool()
{
    return WorkerPools::pool(WorkerPools::Pool::MarkdownFiles);
}


}

const QSet<QString> &MarkdownDocument::fileExtensions()
{
    return MarkdownOpener::fileExtensions();
}

bool MarkdownDocument::isMarkdownFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot must not be the first character, so a file named just ".md" doesn't count. Only the
    // last extension matters, in any case: "notes.v2.MD" is looked up as "md".
    return dot > 0 && fileExtensions().contains(name.mid(dot + 1).toLower());
}

QString MarkdownDocument::modeTitle(Mode mode)
{
    switch (mode) {
    case Mode::preview: return docTr("Preview", "A Markdown page's bar: a choice of how the file shows: as it reads");
    case Mode::edit: return docTr("Edit", "A Markdown page's bar: a choice of how the file shows: its text, to edit");
    case Mode::split:
        return docTr("Split", "A Markdown page's bar: a choice of how the file shows: its text and how it reads, side by side");
    }
    return {};
}

// Fixed names that are not translated, unlike modeTitle().
QString MarkdownDocument::modeRawValue(Mode mode)
{
    switch (mode) {
    case Mode::preview: return QStringLiteral("preview");
    case Mode::edit: return QStringLiteral("edit");
    case Mode::split: return QStringLiteral("split");
    }
    return {};
}

MarkdownDocument::MarkdownDocument(const QUrl &url, const std::optional<QUuid> &workspace, MarkdownDrafts *drafts,
                                   QObject *parent)
    : QObject(parent), m_url(url), m_workspace(workspace), m_drafts(drafts ? drafts : &MarkdownDrafts::shared())
{
    // The store reports changes for all URLs, so others are filtered out here. The document emits
    // no signal of its own in setText() or revert() and relies on this connection.
    connect(m_drafts, &MarkdownDrafts::changed, this, [this](const QUrl &changed) {
        if (changed == m_url)
            Q_EMIT textChanged();
    });
    load();
}

MarkdownDocument::~MarkdownDocument() = default;

void MarkdownDocument::setMode(Mode mode)
{
    assignChanged(this, m_mode, mode, &MarkdownDocument::modeChanged);
}

void MarkdownDocument::setShowsOutline(bool shows)
{
    assignChanged(this, m_showsOutline, shows, &MarkdownDocument::showsOutlineChanged);
}

void MarkdownDocument::setSaveProblem(const std::optional<QString> &problem)
{
    assignChanged(this, m_saveProblem, problem, &MarkdownDocument::saveProblemChanged);
}

// The draft wins even while the file is loading or couldn't be read.
QString MarkdownDocument::text() const
{
    if (std::optional<QString> draft = m_drafts->text(m_url))
        return *draft;
    return m_saved;
}

void MarkdownDocument::setText(const QString &text)
{
    // Text equivalent to the saved one is no draft, so undoing an edit by hand also ends the
    // unsaved state.
    if (markdownTextsEqual(text, m_saved))
        m_drafts->remove(m_url);
    else
        m_drafts->set(m_url, text, m_loading || m_problem ? std::nullopt : m_stamp);
}

bool MarkdownDocument::hasDraft() const
{
    return m_drafts->contains(m_url);
}

QList<MarkdownDocument::Heading> MarkdownDocument::headingsOf(const QList<MarkdownBlock> &blocks)
{
    return headingsOf(blocks, 0, blocks.size());
}

// The range is clamped to the list, and each heading carries its index in the whole list, not in
// the range.
QList<MarkdownDocument::Heading> MarkdownDocument::headingsOf(const QList<MarkdownBlock> &blocks, qsizetype from, qsizetype to)
{
    QList<Heading> headings;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < std::min(to, blocks.size()); ++i)
        if (blocks[i].kind == MarkdownBlock::Kind::heading)
            headings.append({int(i), blocks[i].level, blocks[i].text});
    return headings;
}

QList<MarkdownDocument::Heading> MarkdownDocument::headings() const
{
    // Parses the whole text on each call.
    return headingsOf(MarkdownBlock::parse(text()));
}

// May be called again while a read is running. If reads 1 and 2 overlap and 1 ends last, its
// number no longer matches m_generation and applyRead() drops it; loading stays true until 2
// arrives.
void MarkdownDocument::load()
{
    const bool wasLoading = m_loading;
    m_problem.reset();
    m_loading = true;
    const quint64 generation = ++m_generation; // a running read is abandoned
    if (!wasLoading)
        Q_EMIT loadingChanged();
    QPointer<MarkdownDocument> self(this);
    const QString path = m_url.toLocalFile();
    (void)QtConcurrent::run(mdReadPool(), [self, path, generation] {
        ReadResult result = read(path);
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, result = std::move(result)] {
                if (self)
                    self->applyRead(generation, result);
            },
            Qt::QueuedConnection);
    });
}

void MarkdownDocument::applyRead(quint64 generation, const ReadResult &result)
{
    if (generation != m_generation)
        return;
    if (m_modified != result.modified) {
        m_modified = result.modified;
        Q_EMIT modifiedChanged();
    }
    m_stamp = result.stamp;
    // read() sets either a text or a problem. After a problem the earlier m_saved stays, and
    // m_problem keeps save() from writing it out.
    if (result.text)
        m_saved = *result.text;
    else
        m_problem = result.problem;
    // Cleared before the two signals, so whoever reacts to them finds the finished state.
    m_loading = false;
    Q_EMIT loadingChanged();
    Q_EMIT textChanged();
}

// Runs on the pool's thread, so it works from the path alone and returns everything in its result.
MarkdownDocument::ReadResult MarkdownDocument::read(const QString &path)
{
    ReadResult result;
    const std::optional<FileStamp> facts = FileStamp::of(path);
    result.modified = modifiedOf(facts);
    const auto tooBig = [](qint64 size) -> QString {
        //: Stands on a Markdown page in place of the file; the value is the file's size; Open With is the right-click menu's command
        return docTr("This file is too big to show here (") + ByteCountText::text(size)
            + docTr("). Open it in another app with Open With.");
    };
    // Refuses a big file before it is opened; the loop below still enforces the limit on what is
    // really read.
    if (facts && facts->size > kMaxBytes) {
        result.problem = tooBig(facts->size);
        return result;
    }
    QFile file;
    //: Stands on a Markdown page in place of the file
    const QString unreadable = docTr("Quendo couldn't read this file.");
    if (!RegularFile::open(file, path)) {
        result.problem = unreadable;
        return result;
    }
    // The file may have grown since it was measured: never read past the limit.
    QByteArray bytes;
    // What was opened is what a later save compares with.
    struct stat opened {};
    // The path may name a different file by now than the one measured above, but the open handle
    // can't. If this fails, the result has no stamp and keeps the date found by path.
    if (::fstat(file.handle(), &opened) == 0) {
        result.stamp = FileStamp::from(opened);
        result.modified = modifiedOf(result.stamp);
    }
    bytes.reserve(qsizetype(std::clamp<qint64>(facts ? facts->size : 0, 0, kMaxBytes) + 1));
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0) {
            result.problem = unreadable;
            return result;
        }
        if (n == 0)
            break;
        bytes.append(buffer, qsizetype(n));
        // A file of exactly kMaxBytes is still accepted. Checking after each chunk keeps the
        // excess in memory to one buffer at most.
        if (bytes.size() > kMaxBytes) {
            // The size reported may lag behind what was read, so the message shows the larger one.
            result.problem = tooBig(std::max<qint64>(file.size(), bytes.size()));
            return result;
        }
    }
    // Stateless makes a character cut off at the end of the file an error as well, instead of
    // holding its bytes back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes); // a leading byte-order mark is dropped
    if (decoder.hasError()) {
        //: Stands on a Markdown page in place of the file; Open With is the right-click menu's command
        result.problem = docTr("This file isn't text Quendo can read (UTF-8). Open it in another app with Open With.");
        return result;
    }
    result.text = std::move(text);

    return result;
}

// Looks at the file on each call. Both sides are optional, so a stamp on one side only also counts
// as a change. Without a finished, successful read there is nothing to compare, and the answer is
// no.
bool MarkdownDocument::changedOnDisk() const
{
    if (m_loading || m_problem)
        return false;
    return FileStamp::of(m_url.toLocalFile()) != knownStamp();
}

QString MarkdownDocument::savedPath(const QString &path)
{
    // A symbolic link is saved through to its target, so the link stays a link.
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty when the link's target doesn't exist; the link's own target is
    // used then, so the write can create it.
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// Gives the reason for a failure, or no value on success. Without a base the write goes ahead
// without comparing.
std::optional<QString> MarkdownDocument::writeText(const QString &path, const QString &text,
                                                   const std::optional<FileStamp> &base)
{
    AtomicFile::Options options;
    if (base)
        options.unchangedSince = base;
    const AtomicFile::Result written = AtomicFile::write(savedPath(path), text.toUtf8(), options);
    if (!written.ok())
        return written.reason();
    return std::nullopt;
}

QString MarkdownDocument::saveFailureText(const QString &fileName, const QString &reason)
{
    //: A Markdown page's alert when saving fails; the values are the file's name and the system's own reason
    return docTr("Couldn't save “%1”: %2").arg(fileName, reason);
}

// The draft's base comes first, because it tells which state of the file the edits started from.
// If that is A and a later read set m_stamp to B, the comparison is still with A, so the change in
// between is noticed.
std::optional<FileStamp> MarkdownDocument::knownStamp() const
{
    if (const std::optional<FileStamp> base = m_drafts->base(m_url))
        return base;
    return m_stamp;
}

// False has three meanings: not ready (loading or unreadable), changed on disk, or failed. Only
// the last one sets the save problem.
bool MarkdownDocument::save(bool onlyIfUnchanged)
{
    if (m_problem || m_loading)
        return false;
    // Taken once, so that what is written is also what m_saved becomes.
    const QString text = this->text();
    const QString path = m_url.toLocalFile();
    AtomicFile::Options options;
    if (onlyIfUnchanged)
        options.unchangedSince = knownStamp();
    const AtomicFile::Result written = AtomicFile::write(savedPath(path), text.toUtf8(), options);
    if (written.outcome == AtomicFile::Outcome::changed)
        return false; // the caller asks before writing over it
    // Done before the failure check, since a write can put the file in place and still report an
    // error. The new stamp keeps that file from looking like someone else's change.
    if (written.placed)
        m_stamp = written.stamp;
    if (!written.ok()) {
        setSaveProblem(saveFailureText(QFileInfo(path).fileName(), written.reason()));
        return false;
    }
    // Must come before the draft is removed: that makes the store signal, and text() then already
    // has to give the new saved text.
    m_saved = text;
    const std::optional<QDateTime> modified = modifiedOf(m_stamp);
    if (m_modified != modified) {
        m_modified = modified;
        Q_EMIT modifiedChanged();
    }
    setSaveProblem(std::nullopt);
    if (hasDraft())
        m_drafts->remove(m_url); // tells through the store
    else
        Q_EMIT textChanged();
    return true;
}

// text() falls back to the last read or saved text; the file itself isn't read again.
void MarkdownDocument::revert()
{
    m_drafts->remove(m_url);
}
