/*
 * Finds the application for a file and starts it. open() examines the path, asks for confirmation
 * where opening would run code, and otherwise takes the default application for the file's MIME
 * type; openWith() expands that entry into command lines, and start() resolves each program and
 * calls the launcher. The choices come from an Index, a snapshot of desktop entries and
 * mimeapps.list files that index() rebuilds under the mutex when something on disk changed.
 * Callers hold the snapshot by shared pointer to const, so a rebuild on another thread doesn't
 * disturb them.
 */
#include "platform/Opener.h"

#include "platform/BaseDirs.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/DetachedProcess.h"
#include "platform/FileStamp.h"
#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "platform/RecentlyUsed.h"
#include "platform/SharedInstances.h"
#include "platform/TerminalRun.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Content sniffing reads no more than this from the start of a file.
constexpr qsizetype kSniffBytes = 4096;

// Types whose files run code when "opened" by their usual handler.
const char *const kRiskyTypes[] = {
    "application/x-executable", "application/x-pie-executable", "application/x-shellscript",
    "application/x-csh", "text/x-python", "text/x-python3", "application/x-perl", "text/x-perl",
    "application/x-ruby", "text/x-tcl", "application/x-desktop", "application/vnd.appimage",
    "application/x-iso9660-appimage", "application/x-ms-dos-executable",
};

// The numbered marks such as %1 stay in the translated text; callers fill them with arg()
// afterwards, so translators may reorder them.
QString openerText(const char *source)
{
    return QCoreApplication::translate("Opener", source);
}

QString openerDisplayName(const QString &path)
{
    return PathText::shown(QFileInfo(path).fileName());
}

// Aliases become the database's main name, and a name it doesn't know stays as written. Types are
// stored in the index under this form, so a lookup by an alias would miss. The database is never
// destroyed, so threads still running at exit can use it.
QString canonicalType(const QString &name)
{
    static const QMimeDatabase &database = *new QMimeDatabase;
    const QMimeType type = database.mimeTypeForName(name);
    return type.isValid() ? type.name() : name;
}

// The type and its parents, nearest first.
QStringList typeChain(const QString &name)
{
    static const QMimeDatabase &database = *new QMimeDatabase;
    // For text/x-csrc the chain goes on to text/plain; a type the database doesn't know gives a
    // chain of itself alone.
    QStringList chain{canonicalType(name)};
    const QMimeType type = database.mimeTypeForName(name);
    if (type.isValid())
        for (const QString &parent : type.allAncestors())
            if (!chain.contains(parent))
                chain << parent;
    return chain;
}

// What one stat call told about a path. All false when the call failed.
struct StatResult {
    bool exists = false;
    bool regular = false;
    bool executable = false;
};

// Follows symbolic links, so a broken link doesn't exist here, and neither does a path whose stat
// fails for any other reason.
StatResult statPath(const QString &path)
{
    struct stat buffer {};
    StatResult result;
    if (::stat(PathText::encode(path).constData(), &buffer) != 0)
        return result;
    result.exists = true;
    result.regular = S_ISREG(buffer.st_mode);
    // Any one of the three execute bits counts, whether or not this user may run the file. Folders
    // carry these bits too, so the flag means "program" only together with regular.
    result.executable = (buffer.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    return result;
}

// The first bytes of a file, read by the path's bytes (Qt's file classes cannot open a
// name that is not valid UTF-8).
QByteArray fileStart(const QString &path, qsizetype size)
{
    QByteArray data;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    const int fd = ::open(PathText::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return data;
    data.resize(size);
    ssize_t got;
    // Repeated only when a signal interrupted the read. One read is taken as it comes, so the
    // result may be shorter than asked, and it is empty after an error.
    while ((got = ::read(fd, data.data(), size_t(size))) < 0 && errno == EINTR) {
    }
    ::close(fd);
    data.resize(got > 0 ? got : 0);
    return data;
}

// The type by name and content; the content read here, never by Qt from the path.
QMimeType typeOfFile(const QString &path)
{
    static const QMimeDatabase &database = *new QMimeDatabase;
    struct stat status {};
    // Without a stat there is no content to read, so the name's extension alone decides.
    if (::stat(PathText::encode(path).constData(), &status) != 0)
        return database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (S_ISDIR(status.st_mode))
        return database.mimeTypeForName(QStringLiteral("inode/directory"));
    // FIFOs, sockets and devices are typed by their kind and never reach fileStart.
    if (!S_ISREG(status.st_mode))
        return database.mimeTypeForFile(path);
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    return database.mimeTypeForFileNameAndData(name, fileStart(path, kSniffBytes));
}

bool startsWithShebang(const QString &path)
{
    // An unreadable file, or one shorter than two bytes, compares unequal and so has no shebang.
    return fileStart(path, 2) == "#!";
}

bool isDesktopFile(const QString &path)
{
    return path.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive);
}


// One parsed mimeapps.list. Keys are canonical types; values are desktop IDs in the file's order,
// without duplicates, and may name applications that aren't installed.
struct AssociationList {
    QHash<QString, QStringList> defaults;
    QHash<QString, QStringList> added;
    QHash<QString, QStringList> removed;
};

// A mimeapps.list is a few kilobytes; past this it is no list.
constexpr qint64 kLargestList = 4 << 20;

// A missing or unsuitable file gives empty tables, and lines that don't parse are skipped, so one
// bad line doesn't cost the rest.
AssociationList readAssociations(const QString &path)
{
    AssociationList list;
    QFile file;
    // A FIFO or a device at the list's name never holds the reader.
    if (!RegularFile::open(file, path))
        return list;
    // Null before the first heading and inside unknown groups; the lines there are skipped.
    QHash<QString, QStringList> *group = nullptr;
    while (!file.atEnd() && file.pos() < kLargestList) {
        const QString line = QString::fromUtf8(file.readLine(64 * 1024)).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (line == QLatin1String("[Default Applications]"))
                group = &list.defaults;
            else if (line == QLatin1String("[Added Associations]"))
                group = &list.added;
            else if (line == QLatin1String("[Removed Associations]"))
                group = &list.removed;
            else
                group = nullptr;
            continue;
        }
        // Skips lines with no "=" and lines with an empty key.
        const qsizetype equals = line.indexOf(u'=');
        if (!group || equals <= 0)
            continue;
        const QString type = canonicalType(line.left(equals).trimmed());
        // Lines naming one type by different aliases, or a group that appears twice, add to the
        // same list. "a.desktop;b.desktop;a.desktop;" yields a.desktop, b.desktop.
        QStringList &ids = (*group)[type];
        for (const QString &id : line.mid(equals + 1).split(u';', Qt::SkipEmptyParts)) {
            const QString trimmed = id.trimmed();
            if (!trimmed.isEmpty() && !ids.contains(trimmed))
                ids << trimmed;
        }
    }
    return list;
}

}

// A snapshot of everything that decides which application opens a type. It is filled by
// Opener::index() and not changed once published, so readers need no lock.
struct Opener::Index {
    std::shared_ptr<const DesktopEntryIndex::Entries> read; // what the entries were made from
    QHash<QString, DesktopEntry> entries;   // launchable entries shown on this desktop, by ID
    QHash<QString, QStringList> byType;     // canonical type -> IDs whose MimeType lists it
    QList<AssociationList> lists;           // mimeapps.list files, highest precedence first
    // mimeapps.list file -> its stamp (none when absent): a list rewritten within one tick of
    // the clock keeps its modification time, never its inode.
    QHash<QString, std::optional<FileStamp>> stamps;

    bool isCurrent(const QStringList &dataFolders) const
    {
        // Absent files are stamped too, so a list that appears later differs from its stored
        // "none" and makes the snapshot stale.
        for (auto it = stamps.cbegin(); it != stamps.cend(); ++it)
            if (FileStamp::of(it.key()) != it.value())
                return false;
        // Compares pointers, not contents: the snapshot stays current only while DesktopEntryIndex
        // hands out the very object it was built from.
        return DesktopEntryIndex::read(dataFolders) == read;
    }

    // Applications associated with exactly `type`, in precedence order.
    QStringList associated(const QString &type) const
    {
        QStringList result;
        QSet<QString> removed;
        QSet<QString> listed;
        // Within one list, additions are read before removals, so a removal acts on lists of lower
        // precedence and on the entries' own MimeType lines. Say the first list adds a and removes
        // b, the second adds b and c, and a, b and d declare the type: the result is a, c, d.
        for (const AssociationList &list : lists) {
            for (const QString &id : list.added.value(type))
                if (!removed.contains(id) && entries.contains(id) && !listed.contains(id)) {
                    result << id;
                    listed.insert(id);
                }
            for (const QString &id : list.removed.value(type))
                removed.insert(id);
        }
        // No check against entries is needed here, because byType is filled only with IDs that
        // were put into entries.
        for (const QString &id : byType.value(type))
            if (!removed.contains(id) && !listed.contains(id)) {
                result << id;
                listed.insert(id);
            }
        return result;
    }

    // True when any of the lists names the application for the type as default or added, not just
    // the list in the user's own folder. Removals are not consulted. applications() uses it to
    // keep entries marked noDisplay.
    bool userAssociated(const QString &type, const QString &id) const
    {
        for (const AssociationList &list : lists)
            if (list.defaults.value(type).contains(id) || list.added.value(type).contains(id))
                return true;
        return false;
    }

    // Explicit defaults come first, in list order, passing over applications that aren't in
    // entries: "x.desktop;y.desktop" gives y.desktop when x is missing. Without one, the first
    // associated application serves, and an empty string means there is none.
    QString defaultFor(const QString &type) const
    {
        for (const AssociationList &list : lists)
            for (const QString &id : list.defaults.value(type))
                if (entries.contains(id))
                    return id;
        return associated(type).value(0);
    }
};

Opener::Locations Opener::Locations::fromEnvironment()
{
    Locations locations;
    locations.configHome = BaseDirs::configHome();
    locations.configDirs = BaseDirs::configDirs();
    locations.dataHome = BaseDirs::dataHome();
    locations.dataDirs = BaseDirs::dataDirs();
    // Lower case, because the names become the prefix of list files: "ubuntu:GNOME" leads to
    // ubuntu-mimeapps.list and gnome-mimeapps.list, in that order.
    for (const QString &desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        locations.desktops << desktop.toLower();
    // Needs configHome, so it comes after that is set. The terminal is looked up once here and not
    // again for each launch.
    locations.terminal = findTerminal(locations.configHome);
    return locations;
}

// Returns the start of a command line, the terminal's program followed by the arguments that
// introduce a command, ready for the program to be appended. Empty when no candidate can be run.
QStringList Opener::findTerminal(const QString &configHome)
{
    QStringList candidates;
    // KDE names its terminal in kdeglobals; the other desktops leave it to the system's
    // x-terminal-emulator alternative.
    QFile kde;
    if (RegularFile::open(kde, configHome + QStringLiteral("/kdeglobals")) && kde.size() < 1024 * 1024) {
        bool general = false;
        for (const QByteArray &raw : kde.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            // The key counts only inside [General]. With its "=" it is 20 characters long, and
            // only the first word after it is kept, so a value of "konsole --new-tab" gives
            // "konsole".
            if (line.startsWith(u'['))
                general = line == QLatin1String("[General]");
            else if (general && line.startsWith(QLatin1String("TerminalApplication=")))
                candidates << line.mid(20).section(u' ', 0, 0, QString::SectionSkipEmpty);
        }
    }
    candidates << QStringLiteral("x-terminal-emulator") << QStringLiteral("konsole") << QStringLiteral("gnome-terminal")
               << QStringLiteral("xfce4-terminal") << QStringLiteral("mate-terminal") << QStringLiteral("lxterminal")
               << QStringLiteral("xterm");
    for (const QString &candidate : std::as_const(candidates)) {
        if (candidate.isEmpty())
            continue;
        // An absolute candidate is taken as it is, a bare name is searched in PATH. The first that
        // exists and is executable wins, so the one from kdeglobals comes before the fixed names.
        const QString program = candidate.startsWith(u'/') ? candidate : QStandardPaths::findExecutable(candidate);
        if (program.isEmpty() || !QFileInfo(program).isExecutable())
            continue;
        // A terminal the table does not know is one the desktop names: it gets the "-e" that
        // x-terminal-emulator stands for.
        return QStringList{program} + TerminalRun::commandStart(program).value_or(QStringList{QStringLiteral("-e")});
    }
    return {};
}

Opener &Opener::shared()
{
    static Opener *instance = nullptr;
    return SharedInstances::held(instance, [] { return new Opener(Locations::fromEnvironment()); });
}

// An empty launcher stands for DetachedProcess::start. Any other gets what start() has resolved:
// an absolute program, its arguments, the working directory and a place for the error text.
Opener::Opener(Locations locations, Launcher launcher)
    : m_locations(std::move(locations))
    , m_launcher(launcher ? std::move(launcher) : Launcher(DetachedProcess::start))
{
}

Opener::~Opener() = default;

// The next index() call rebuilds from disk. Callers still holding the old snapshot keep it until
// they let go.
void Opener::reload()
{
    QMutexLocker lock(&m_mutex);
    m_index.reset();
}

// The mutex is held through the check and the whole build, so threads asking at once wait for a
// single build and share its result.
std::shared_ptr<const Opener::Index> Opener::index() const
{
    QStringList dataFolders{m_locations.dataHome};
    dataFolders << m_locations.dataDirs;
    QMutexLocker lock(&m_mutex);
    if (m_index && m_index->isCurrent(dataFolders))
        return m_index;

    auto index = std::make_shared<Index>();
    // The order of this list is the precedence: the user's configuration, the system's
    // configuration, then the application folders. Within a folder the desktop's own lists come
    // before the plain mimeapps.list.
    QStringList listFolders{m_locations.configHome};
    listFolders << m_locations.configDirs;
    listFolders << DesktopEntryIndex::applicationFolders(dataFolders);
    for (const QString &folder : std::as_const(listFolders)) {
        QStringList names;
        for (const QString &desktop : m_locations.desktops)
            names << desktop + QStringLiteral("-mimeapps.list");
        names << QStringLiteral("mimeapps.list");
        for (const QString &name : std::as_const(names)) {
            const QString path = folder + u'/' + name;
            // The stamp is taken before the file is read. A write between the two leaves an older
            // stamp behind, so the next isCurrent() sees a difference and reads again; stamping
            // afterwards would hide that write.
            index->stamps.insert(path, FileStamp::of(path));
            const StatResult found = statPath(path);
            if (found.regular)
                index->lists << readAssociations(path);
        }
    }

    index->read = DesktopEntryIndex::read(dataFolders);
    for (const DesktopEntryIndex::Found &found : *index->read) {
        const DesktopEntry &entry = found.entry;
        // Entries dropped here are missing from every later answer, including entry() and the
        // defaults named in a list.
        if (!entry.isLaunchable() || !entry.showsOn(m_locations.desktops))
            continue;
        index->entries.insert(entry.id, entry);
        for (const QString &type : entry.mimeTypes) {
            QStringList &ids = index->byType[canonicalType(type)];
            if (!ids.contains(entry.id))
                ids << entry.id;
        }
    }
    m_index = index;
    return m_index;
}

QString Opener::mimeTypeOf(const QString &path)
{
    return typeOfFile(path).name();
}

// Answers whether opening the path could run code. The checks go from cheap to costly: mode bits
// and suffix first, then the type by content, then the first two bytes. Missing paths and folders
// are no risk.
bool Opener::isLaunchRisk(const QString &path)
{
    const StatResult found = statPath(path);
    if (!found.exists || !found.regular)
        return false;
    if (found.executable || isDesktopFile(path) || path.endsWith(QLatin1String(".appimage"), Qt::CaseInsensitive))
        return true;
    const QMimeType type = typeOfFile(path);
    // inherits() also matches types derived from the listed ones, as well as aliases.
    for (const char *risky : kRiskyTypes)
        if (type.inherits(QLatin1String(risky)))
            return true;
    // Catches scripts whose type is in none of the listed families, such as one recognised only as
    // plain text.
    return startsWithShebang(path);
}

// The nearest type with any application wins. An application that merely declares the exact type
// is therefore chosen before an explicit default set for a parent type. The index is passed in so
// that a caller can draw several answers from one snapshot.
std::optional<DesktopEntry> Opener::defaultIn(const Index &index, const QString &mimeType)
{
    for (const QString &type : typeChain(mimeType)) {
        const QString id = index.defaultFor(type);
        if (!id.isEmpty())
            return index.entries.value(id);
    }
    return std::nullopt;
}

std::optional<DesktopEntry> Opener::defaultApplication(const QString &mimeType) const
{
    return defaultIn(*index(), mimeType);
}

// The default comes first, then the applications of each type in the chain, nearest type first,
// each ID once.
QList<DesktopEntry> Opener::applications(const QString &mimeType) const
{
    // One look at the folders for the whole list: the default comes from the same index.
    const std::shared_ptr<const Index> current = index();
    QStringList ids;
    QSet<QString> listed;
    if (const std::optional<DesktopEntry> preferred = defaultIn(*current, mimeType)) {
        ids << preferred->id;
        listed.insert(preferred->id);
    }
    for (const QString &type : typeChain(mimeType)) {
        for (const QString &id : current->associated(type)) {
            if (listed.contains(id))
                continue;
            // Entries marked noDisplay are left out unless a list names them for this very type.
            // The default is already in the result, so it stays even when marked.
            if (const auto found = current->entries.constFind(id);
                found != current->entries.cend() && found->noDisplay && !current->userAssociated(type, id))
                continue;
            ids << id;
            listed.insert(id);
        }
    }
    QList<DesktopEntry> result;
    for (const QString &id : std::as_const(ids))
        result << current->entries.value(id);
    return result;
}

// Empty for an unknown ID and also for an installed entry that can't be launched or isn't shown on
// this desktop.
std::optional<DesktopEntry> Opener::entry(const QString &desktopId) const
{
    const std::shared_ptr<const Index> current = index();
    const auto found = current->entries.constFind(desktopId);
    if (found == current->entries.constEnd())
        return std::nullopt;
    return *found;
}

QList<DesktopEntry> Opener::shownApplications() const
{
    const std::shared_ptr<const Index> current = index();
    QList<DesktopEntry> shown;
    for (const DesktopEntry &entry : current->entries)
        if (!entry.noDisplay)
            shown << entry;
    // A QHash has no fixed order, so sorting by ID keeps the result the same from call to call.
    std::sort(shown.begin(), shown.end(), [](const DesktopEntry &a, const DesktopEntry &b) { return a.id < b.id; });
    return shown;
}

// Confirmation steers risky files: Given runs them, AsDocument skips the risk test and hands the
// file to its type's application, and any other value returns NeedsConfirmation with nothing
// started.
Opener::Result Opener::open(const QString &path, Confirmation confirmation) const
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const StatResult found = statPath(absolute);
    if (!found.exists)
        return {Status::Failed, openerText("“%1” can't be found.").arg(openerDisplayName(absolute))};

    if (confirmation != Confirmation::AsDocument && isLaunchRisk(absolute)) {
        if (confirmation != Confirmation::Given)
            return {Status::NeedsConfirmation, openerText("“%1” is a program or script. Opening it runs it.").arg(openerDisplayName(absolute))};
        // Comes before the executable test, because a desktop entry may carry the execute bit and
        // must be launched through its command line, not run as a program itself.
        if (isDesktopFile(absolute)) {
            const std::optional<DesktopEntry> launched = DesktopEntry::load(absolute, QFileInfo(absolute).fileName());
            if (!launched || !launched->isLaunchable())
                return {Status::Failed, openerText("“%1” doesn't start an application that is installed.").arg(openerDisplayName(absolute))};
            return openWith(QStringList(), *launched);
        }
        // The program is run directly, with its own folder as the working directory. It doesn't
        // pass through openWith(), so no recent use is noted.
        if (found.executable)
            return start({absolute}, QFileInfo(absolute).absolutePath(), openerDisplayName(absolute));
        if (absolute.endsWith(QLatin1String(".appimage"), Qt::CaseInsensitive))
            return {Status::Failed, openerText("“%1” can't be run because it isn't marked as executable.").arg(openerDisplayName(absolute))};
        // A script without the execute bit goes to the application of its type.
    }

    const std::optional<DesktopEntry> application = defaultApplication(mimeTypeOf(absolute));
    if (!application)
        return {Status::NoApplication, openerText("There's no application set to open “%1”.").arg(openerDisplayName(absolute))};
    return openWith(QStringList{absolute}, *application);
}

Opener::Result Opener::openWith(const QStringList &paths, const DesktopEntry &entry) const
{
    const QString appName = entry.name.isEmpty() ? entry.id : entry.name;
    if (!entry.isLaunchable())
        return {Status::Failed, openerText("“%1” can't be started.").arg(appName)};
    QStringList absolute;
    for (const QString &path : paths)
        absolute << QFileInfo(path).absoluteFilePath();
    // One entry may give several command lines for several files. No value means the command line
    // couldn't be built, while paths may be empty, as when open() launches a desktop file.
    const std::optional<QList<QStringList>> lines = entry.commandLines(absolute);
    if (!lines)
        return {Status::Failed, openerText("“%1” can't be started: its command line is damaged.").arg(appName)};
    const QString workingDirectory = entry.workingDirectory.isEmpty() ? QDir::homePath() : entry.workingDirectory;
    // A terminal program runs inside the desktop's terminal, never headless.
    if (entry.terminal && m_locations.terminal.isEmpty())
        return {Status::Failed, openerText("“%1” runs in a terminal, and no terminal application is installed.").arg(appName)};
    // Lines start one after another, and the first failure ends the loop. Those already started
    // keep running, and no use is noted for the call.
    for (const QStringList &line : *lines) {
        QStringList commandLine = line;
        if (entry.terminal) {
            // The program is resolved here because start() sees only the terminal as the program;
            // a missing one would otherwise just open a terminal that fails. A relative path with
            // a slash is refused, and only bare names are searched in PATH.
            QString program = line.value(0);
            if (!program.startsWith(u'/'))
                program = program.contains(u'/') ? QString() : QStandardPaths::findExecutable(program);
            if (program.isEmpty())
                return {Status::Failed, openerText("“%1” can't be started because its program “%2” isn't installed.")
                                            .arg(appName, line.value(0))};
            // With the terminal ["/usr/bin/xterm", "-e"] and the line ["top", "-d", "5"], this
            // gives /usr/bin/xterm -e /usr/bin/top -d 5.
            commandLine = m_locations.terminal + QStringList{program} + line.mid(1);
        }
        const Result result = start(commandLine, workingDirectory, appName);
        if (!result.ok())
            return result;
    }
    noteUses(absolute, entry);
    return {Status::Started, {}};
}

void Opener::noteUses(const QStringList &paths, const DesktopEntry &entry) const
{
    // As GTK names an application in the desktop's recent files: its desktop ID without the
    // suffix, and its program with the file's place.
    QString application = entry.id;
    // ".desktop" is 8 characters, so "gimp.desktop" becomes "gimp".
    if (application.endsWith(QLatin1String(".desktop")))
        application.chop(8);
    const std::optional<QStringList> exec = DesktopEntry::splitExec(entry.exec);
    // An Exec of "/usr/bin/gimp %U" is noted as "gimp %u". When Exec can't be split or is empty,
    // the shortened ID stands in for the program.
    const QString program = exec && !exec->isEmpty() ? QFileInfo(exec->constFirst()).fileName() : application;
    const QString command = program + QStringLiteral(" %u");
    // Taken before the work is queued, so the note carries the time of opening, not the time the
    // worker reached it. The lambda holds copies of all it uses and may outlive this call.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // One writer: files opened one after another are all recorded, in order.
    QThreadPool *pool = WorkerPools::pool(WorkerPools::Pool::RecentlyUsedNotes);
    (void)QtConcurrent::run(pool, [paths, application, command, now] {
        for (const QString &path : paths) {
            // Files, not folders: only what is opened as a document is a recent file.
            if (!statPath(path).regular)
                continue;
            RecentlyUsed::noteUse({path, mimeTypeOf(path), application, command, now});
        }
    });
}

// The program is the first item: absolute as given, or a bare name searched in PATH. An empty
// command line and a relative path with a slash both end in the "isn't installed" failure, and the
// launcher isn't called.
Opener::Result Opener::start(const QStringList &commandLine, const QString &workingDirectory, const QString &appName) const
{
    QString program = commandLine.value(0);
    if (!program.startsWith(u'/'))
        program = program.contains(u'/') ? QString() : QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return {Status::Failed, openerText("“%1” can't be started because its program “%2” isn't installed.")
                                    .arg(appName, commandLine.value(0))};
    QString error;
    // The launcher gets the arguments without the program name. Its error text becomes the second
    // part of the message.
    if (!m_launcher(program, commandLine.mid(1), workingDirectory, &error))
        return {Status::Failed, openerText("“%1” couldn't be started. %2").arg(appName, error)};
    return {Status::Started, {}};
}
