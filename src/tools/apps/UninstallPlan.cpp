#include "tools/apps/UninstallPlan.h"

#include "platform/InstallerNames.h"
#include "platform/BaseDirs.h"
#include "platform/DesktopEntry.h"
#include "platform/InstalledApplications.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace {

QString planText(const char *text)
{
    return QCoreApplication::translate("UninstallPlan", text);
}

// Names too common to tell an app's folders by, and the desktop's own folders, which an
// app named after them ("Fonts", "Keyrings") must never take along.
const QSet<QString> &planCommonNames()
{
    static const QSet<QString> names{
        QStringLiteral("safari"), QStringLiteral("mail"), QStringLiteral("notes"), QStringLiteral("music"),
        QStringLiteral("photos"), QStringLiteral("messages"), QStringLiteral("calendar"), QStringLiteral("contacts"),
        QStringLiteral("reminders"), QStringLiteral("maps"), QStringLiteral("preview"), QStringLiteral("pages"),
        QStringLiteral("numbers"), QStringLiteral("keynote"), QStringLiteral("xcode"), QStringLiteral("finder"),
        QStringLiteral("books"), QStringLiteral("news"), QStringLiteral("stocks"), QStringLiteral("home"),
        QStringLiteral("podcasts"), QStringLiteral("tv"), QStringLiteral("freeform"), QStringLiteral("shortcuts"),
        QStringLiteral("clock"), QStringLiteral("weather"), QStringLiteral("passwords"), QStringLiteral("journal"),
        QStringLiteral("games"), QStringLiteral("phone"), QStringLiteral("terminal"),
        QStringLiteral("applications"), QStringLiteral("autostart"), QStringLiteral("backgrounds"),
        QStringLiteral("desktop-directories"), QStringLiteral("files"), QStringLiteral("flatpak"),
        QStringLiteral("fonts"), QStringLiteral("icons"), QStringLiteral("keyrings"), QStringLiteral("menus"),
        QStringLiteral("mime"), QStringLiteral("settings"), QStringLiteral("software"), QStringLiteral("sounds"),
        QStringLiteral("systemd"), QStringLiteral("themes"), QStringLiteral("thumbnails"), QStringLiteral("trash"),
        QStringLiteral("documents"), QStringLiteral("downloads"), QStringLiteral("pictures"), QStringLiteral("videos"),
        QStringLiteral("desktop"), QStringLiteral("templates"), QStringLiteral("public"), QStringLiteral("dconf"),
        QStringLiteral("fontconfig"), QStringLiteral("pulse"), QStringLiteral("pipewire"), QStringLiteral("wireplumber"),
        QStringLiteral("gtk-2.0"), QStringLiteral("gtk-3.0"), QStringLiteral("gtk-4.0"), QStringLiteral("environment.d"),
        QStringLiteral("user-dirs.dirs"), QStringLiteral("mimeapps.list"), QStringLiteral("recently-used.xbel"),
        QStringLiteral("gvfs-metadata"), QStringLiteral("xdg-desktop-portal"), QStringLiteral("dbus-1"),
        QStringLiteral("gnome-shell"), QStringLiteral("gnome-session"), QStringLiteral("kactivitymanagerd"),
        QStringLiteral("tracker"), QStringLiteral("tracker3"), QStringLiteral("session"), QStringLiteral("sessions"),
        QStringLiteral("locale"), QStringLiteral("help"), QStringLiteral("bin"), QStringLiteral("lib"), QStringLiteral("quendo"),
        // The desktop's own files with a dot in their names, which a desktop file of that
        // name must never take.
        QStringLiteral("user-dirs.locale"), QStringLiteral("user-places.xbel"), QStringLiteral("monitors.xml"),
        QStringLiteral("qtproject.conf"), QStringLiteral("kdeglobals"), QStringLiteral("trolltech.conf"),
        // Other programs' well-known stores, the user's mail, containers, keys and editor set-up
        // among them: no app named so takes them by its name alone.
        QStringLiteral("evolution"), QStringLiteral("evolution-data-server"), QStringLiteral("containers"),
        QStringLiteral("xorg"), QStringLiteral("kwalletd"), QStringLiteral("akonadi"), QStringLiteral("baloo"),
        QStringLiteral("nvim"), QStringLiteral("vim"), QStringLiteral("emacs"), QStringLiteral("gnupg"),
        QStringLiteral("ssh"), QStringLiteral("pki"), QStringLiteral("git"),
    };
    return names;
}

const QSet<QString> &planDatabaseExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("sqlite"), QStringLiteral("sqlite3"), QStringLiteral("db"),
                                          QStringLiteral("realm"), QStringLiteral("sqlitedb"), QStringLiteral("store")};
    return extensions;
}

constexpr qint64 kPlanDatabaseBytes = 1'048'576;
constexpr qint64 kPlanBigBytes = 1'073'741'824;
constexpr int kPlanMostEntries = 5000;
constexpr int kPlanDeepest = 4;

std::optional<QString> planFolderNote(const QString &lowerName)
{
    if (lowerName == QLatin1String("steamapps"))
        //: What a leftover folder may hold, after "May hold your data: "
        return planText("your games and their saves");
    if (lowerName == QLatin1String("saves") || lowerName == QLatin1String("savegames"))
        //: What a leftover folder may hold, after "May hold your data: "
        return planText("game saves");
    if (lowerName == QLatin1String("vms") || lowerName == QLatin1String("virtual machines"))
        //: What a leftover folder may hold, after "May hold your data: "
        return planText("virtual machines or containers");
    return std::nullopt;
}

bool planHasVisibleEntry(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(names.begin(), names.end(), [](const QString &name) { return !name.startsWith(u'.'); });
}

// Depth first; `level` is 1 for the folder's own entries. Returns true once done (a note or
// the entry limit).
bool planWalk(const QString &folder, int level, int &seen, std::optional<QString> &note)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (++seen > kPlanMostEntries)
            return true;
        if (entry.isSymLink())
            continue;
        const QString lower = entry.fileName().toLower();
        if (entry.isDir()) {
            if (std::optional<QString> found = planFolderNote(lower)) {
                note = found;
                return true;
            }
            if (lower == QLatin1String("documents") && planHasVisibleEntry(entry.filePath())) {
                //: What a leftover folder may hold, after "May hold your data: "
                note = planText("files you saved in it");
                return true;
            }
            if (level < kPlanDeepest && planWalk(entry.filePath(), level + 1, seen, note))
                return true;
        } else if (planDatabaseExtensions().contains(entry.suffix().toLower()) && entry.size() > kPlanDatabaseBytes) {
            //: What a leftover file may hold, after "May hold your data: "
            note = planText("a database");
            return true;
        }
    }
    return false;
}

// `name` (lower case) belongs to a more specific installed app: one whose ID is `id`
// followed by a dot and more.
bool planClaimedByLongerID(const QString &name, const QString &id, const QSet<QString> &otherIDs)
{
    const QString prefix = id + u'.';
    for (const QString &other : otherIDs)
        if (other.size() > id.size() && other.startsWith(prefix)
            && (name == other || name.startsWith(other + u'.')))
            return true;
    return false;
}

// A name's letters and digits in lower case: "Tool-2", "tool2" and "TOOL 2" are one name.
QString planKey(const QString &name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            key += c.toLower();
    return key;
}

// The desktop's own folders, and names too common to tell an app's folders by.
bool planIsDesktopsOwn(const QString &name)
{
    return planCommonNames().contains(name.toLower()) || planCommonNames().contains(planKey(name));
}

// "Shared with Acme Pro, Acme Lite, still on this computer: kept"
QString planSharedNote(const QStringList &apps)
{
    //: Under a leftover another installed app also uses; the value is their names
    return planText("Shared with %1, still on this computer: kept").arg(apps.join(QStringLiteral(", ")));
}

bool planNamesClash(const QString &a, const QString &b)
{
    const auto begins = [](const QString &longer, const QString &shorter) {
        return longer.size() > shorter.size() && longer.at(shorter.size()) == u' ' && longer.startsWith(shorter);
    };
    return a == b || begins(a, b) || begins(b, a);
}

// The display names of the other apps whose names clash with `lower`.
QStringList planClashingNames(const QString &lower, const QList<const AppFacts *> &others)
{
    QStringList names;
    for (const AppFacts *other : others)
        for (const QString &name : other->names)
            if (name.toLower() != lower && planNamesClash(lower, name.toLower()) && !names.contains(other->displayName()))
                names << other->displayName();
    return names;
}

QStringList planList(const QString &folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return {};
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
}

// An identifier of the app's own making: reverse-domain, three parts at least
// (org.example.Tool), the first of letters. "user-dirs.locale" or "acme" is only a name.
bool planIsReverseDomainID(const QString &lowerID)
{
    const QStringList parts = lowerID.split(u'.');
    if (parts.size() < 3 || parts.constFirst().isEmpty())
        return false;
    for (const QChar c : parts.constFirst())
        if (!c.isLetter())
            return false;
    for (const QString &part : parts) {
        if (part.isEmpty())
            return false;
        for (const QChar c : part)
            if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
                return false;
    }
    return true;
}

// A command line past "env" with its options and assignments, as the applications' reader
// gives an entry's command.
QStringList planPastEnv(QStringList arguments)
{
    if (arguments.isEmpty() || QFileInfo(arguments.constFirst()).fileName() != QLatin1String("env"))
        return arguments;
    arguments.removeFirst();
    while (!arguments.isEmpty()) {
        const QString &first = arguments.constFirst();
        if (first == QLatin1String("-u") || first == QLatin1String("--unset")) {
            arguments.removeFirst();
            if (!arguments.isEmpty())
                arguments.removeFirst();
        } else if (first.startsWith(u'-') || (first.contains(u'=') && !first.startsWith(u'/'))) {
            arguments.removeFirst();
        } else {
            break;
        }
    }
    return arguments;
}

// A program by the file it is: its path, links resolved, found on the PATH when named alone.
QString planProgramFile(const QString &program)
{
    const QString path = program.contains(u'/') ? QDir::cleanPath(program) : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return program;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// What starts at login belongs to the app when its program is the app's file or lies in
// its folder, when it runs the app's Flatpak or snap, or when it runs what the app runs: the
// same program file, or for an app started through an interpreter, shell or launcher, the
// same runner carrying every one of the app's own arguments (its script, its command), never
// the runner alone.
struct PlanStarter {
    const AppFacts &app;
    QString id;
    QSet<QString> otherIDs;

    bool runs(const QStringList &given) const
    {
        const QStringList arguments = planPastEnv(given);
        if (arguments.isEmpty())
            return false;
        const InstalledApplication &installed = app.app;
        const QString program = QDir::cleanPath(arguments.constFirst());
        const QStringList inside = installed.location.isEmpty() ? installed.sizePaths : QStringList{installed.location};
        for (const QString &place : inside) {
            const QString clean = QDir::cleanPath(place);
            if (program == clean || program.startsWith(clean + u'/'))
                return true;
        }
        const QString programName = QFileInfo(program).fileName();
        if ((installed.source == InstalledApplication::Source::flatpak && programName == QLatin1String("flatpak"))
            || (installed.source == InstalledApplication::Source::snap && programName == QLatin1String("snap")))
            return std::any_of(arguments.begin() + 1, arguments.end(), [this](const QString &argument) {
                return argument.compare(app.app.packageName, Qt::CaseInsensitive) == 0;
            });
        return runsTheAppsCommand(arguments);
    }
    bool runsTheAppsCommand(const QStringList &arguments) const
    {
        const QStringList &command = app.app.command;
        if (command.isEmpty())
            return false;
        const QString appProgram = QFileInfo(command.constFirst()).fileName();
        const QString programName = QFileInfo(arguments.constFirst()).fileName();
        if (InstalledApplications::isRunner(appProgram)) {
            QStringList own;
            for (qsizetype i = 1; i < command.size(); ++i)
                if (!command.at(i).startsWith(u'-'))
                    own << command.at(i);
            if (own.isEmpty() || InstalledApplications::runnerStem(programName) != InstalledApplications::runnerStem(appProgram))
                return false;
            return std::all_of(own.begin(), own.end(), [&arguments](const QString &argument) {
                for (qsizetype i = 1; i < arguments.size(); ++i)
                    if (arguments.at(i) == argument
                        || (QDir::isAbsolutePath(argument) && QDir::cleanPath(arguments.at(i)) == QDir::cleanPath(argument)))
                        return true;
                return false;
            });
        }
        if (InstalledApplications::isRunner(programName) || planCommonNames().contains(programName.toLower()))
            return false;
        return planProgramFile(arguments.constFirst()) == planProgramFile(command.constFirst());
    }
    bool entryMatches(const QString &path) const
    {
        const QString name = QFileInfo(path).fileName().toLower();
        const QString base = name.chopped(qMin<qsizetype>(name.size(), 8)); // ".desktop"
        // Only a reverse-domain ID names the entries that begin with it; a one-word ID is a
        // name, and only a name of its own names its entry.
        if (planIsReverseDomainID(id) && (base == id || (base.startsWith(id + u'.') && !planClaimedByLongerID(base, id, otherIDs))))
            return true;
        if (base == id && planKey(id).size() > 3 && !planIsDesktopsOwn(id))
            return true;
        const std::optional<DesktopEntry> entry = DesktopEntry::load(path, base);
        if (!entry)
            return false;
        const std::optional<QStringList> arguments = DesktopEntry::splitExec(entry->exec);
        return arguments && runs(*arguments);
    }
    bool serviceMatches(const QString &path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = file.read(256 * 1024);
        for (const QByteArray &line : text.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (!trimmed.startsWith("ExecStart="))
                continue;
            QString command = QString::fromUtf8(trimmed.mid(10));
            while (!command.isEmpty() && QStringLiteral("@-:+!").contains(command.front()))
                command.remove(0, 1);
            const std::optional<QStringList> arguments = DesktopEntry::splitExec(command);
            if (arguments && runs(*arguments))
                return true;
        }
        return false;
    }
};

}

UninstallPlan::Places UninstallPlan::Places::fromEnvironment()
{
    Places places;
    places.home = QDir::homePath();
    places.configHome = BaseDirs::configHome();
    places.dataHome = BaseDirs::dataHome();
    places.cacheHome = BaseDirs::cacheHome();
    places.stateHome = BaseDirs::stateHome();
    places.systemConfig = QStringLiteral("/etc");
    return places;
}

std::optional<QString> UninstallPlan::mayHoldNote(const QString &folder)
{
    std::optional<QString> note;
    int seen = 0;
    planWalk(folder, 1, seen, note);
    return note;
}

bool UninstallPlan::canRemoveWithoutPassword(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    if (!QFileInfo(info.absolutePath()).isWritable())
        return false;
    return !info.isDir() || info.isSymLink() || info.isWritable();
}

QStringList UninstallPlan::list(const QString &folder)
{
    return planList(folder);
}

UninstallPlan::Installed::Installed(const QList<AppFacts> &all) : m_all(all)
{
    for (qsizetype i = 0; i < all.size(); ++i) {
        const AppFacts &other = all.at(i);
        m_paths << QDir::cleanPath(other.path);
        m_ids << other.id.toLower();
        m_displayNames << other.displayName();
        QStringList names;
        for (const QString &name : other.names)
            names << name.toLower();
        m_names << names;
        QStringList keys{planKey(other.id), other.id.toLower()};
        for (const QString &name : other.names)
            keys << planKey(name);
        keys.removeDuplicates();
        for (const QString &key : std::as_const(keys))
            if (!key.isEmpty())
                m_claims[key] << i;
    }
}

UninstallPlan UninstallPlan::find(const AppFacts &app, const QList<AppFacts> &all, const Places &places, const SizeOf &sizeOf,
                                  const ListOf &listOf)
{
    return find(app, Installed(all), places, sizeOf, listOf);
}

UninstallPlan UninstallPlan::find(const AppFacts &app, const Installed &installed, const Places &places, const SizeOf &sizeOf,
                                  const ListOf &listOf)
{
    const QList<AppFacts> &all = installed.m_all;
    const auto planList = [&listOf](const QString &folder) { return listOf ? listOf(folder) : ::planList(folder); };
    UninstallPlan plan;
    plan.app = app;
    const InstalledApplication::Source source = app.app.source;
    const bool managed = source == InstalledApplication::Source::package || source == InstalledApplication::Source::flatpak
        || source == InstalledApplication::Source::snap;
    plan.appNeedsPassword = managed || !canRemoveWithoutPassword(app.path);

    const QString ownPath = QDir::cleanPath(app.path);
    QList<const AppFacts *> others;
    QList<qsizetype> otherPlaces; // in `all`
    for (qsizetype i = 0; i < all.size(); ++i)
        if (installed.m_paths.at(i) != ownPath) {
            others << &all.at(i);
            otherPlaces << i;
        }
    const QString id = app.id.toLower();
    for (const qsizetype i : std::as_const(otherPlaces))
        if (installed.m_ids.at(i) == id) {
            plan.anotherCopy = all.at(i).path;
            return plan;
        }
    if (app.app.systemPackage)
        return plan;
    QSet<QString> otherIDs;
    for (const qsizetype i : std::as_const(otherPlaces))
        otherIDs << installed.m_ids.at(i);

    QSet<QString> seenPaths;
    const auto add = [&](const QString &path, Leftover::Place place, Leftover::State state, const QString &note = {}) {
        const QString key = QDir::cleanPath(path).toLower();
        if (seenPaths.contains(key))
            return;
        seenPaths << key;
        plan.items.append({QDir::cleanPath(path), place, state, note});
    };
    const auto addNoted = [&](const QString &path, Leftover::Place place) {
        const QFileInfo info(path);
        if (info.isSymLink()) {
            add(path, place, Leftover::State::ticked);
            return;
        }
        if (info.isDir() && (place == Leftover::Place::applicationSupport || place == Leftover::Place::containers)) {
            if (std::optional<QString> note = mayHoldNote(path)) {
                add(path, place, Leftover::State::yours, *note);
                return;
            }
        }
        if (info.isDir() && place == Leftover::Place::applicationSupport && sizeOf) {
            const std::optional<qint64> bytes = sizeOf(path);
            if (bytes && *bytes > kPlanBigBytes) {
                //: What a leftover folder may hold, after "May hold your data: "
                add(path, place, Leftover::State::yours, planText("a lot of data"));
                return;
            }
        }
        add(path, place, Leftover::State::ticked);
    };

    // Who else claims a folder name: another installed app whose ID or name it is. Such a
    // folder is kept, and says so; the desktop's own folders are never offered at all.
    QHash<QString, QStringList> clashing; // a name's key → the apps whose longer names begin with it
    // A name's key → the other apps' display names.
    const auto claimedBy = [&](const QString &key) {
        QStringList names;
        for (const qsizetype i : installed.m_claims.value(key))
            if (installed.m_paths.at(i) != ownPath && !names.contains(installed.m_displayNames.at(i)))
                names << installed.m_displayNames.at(i);
        for (const QString &name : clashing.value(key))
            if (!names.contains(name))
                names << name; // each app named once, however many of its names clash
        return names;
    };
    // `matched`: the name's key it was found by ("acme" for acmerc).
    const auto addFound = [&](const QString &path, Leftover::Place place, const QString &matched = {}) {
        const QString name = QFileInfo(path).fileName();
        if (planIsDesktopsOwn(name))
            return;
        QStringList sharers = claimedBy(name.toLower());

        for (const QString &key : {planKey(name), matched})
            for (const QString &sharer : claimedBy(key))
                if (!sharers.contains(sharer))
                    sharers << sharer;
        if (!sharers.isEmpty()) {
            add(path, place, Leftover::State::kept, planSharedNote(sharers));
            return;
        }
        addNoted(path, place);
    };

    // By identifier, where an identifier is the app's own by its making: a reverse-domain
    // ID (org.example.Tool) and a Flatpak's or snap's sandbox. A one-word or two-part ID
    // ("Fonts", an AppImage's file name, "user-dirs.locale") is only a name, and counts as
    // the names below do.
    struct ByID {
        QString folder;
        Leftover::Place place;
        bool sandbox = false;
    };
    const QString sandboxName = (source == InstalledApplication::Source::flatpak || source == InstalledApplication::Source::snap)
        ? app.app.packageName.toLower()
        : QString();
    const QString home = places.home;
    const QList<ByID> byID{
        {places.dataHome, Leftover::Place::applicationSupport},
        {home.isEmpty() ? QString() : home + QStringLiteral("/.var/app"), Leftover::Place::containers, true},
        {home.isEmpty() ? QString() : home + QStringLiteral("/snap"), Leftover::Place::containers, true},
        {places.cacheHome, Leftover::Place::caches},
        {places.stateHome, Leftover::Place::logs},
        {places.configHome, Leftover::Place::settings},
    };
    for (const ByID &where : byID)
        for (const QString &name : planList(where.folder)) {
            const QString lower = name.toLower();
            if ((planIsReverseDomainID(id) && lower == id) || (where.sandbox && !sandboxName.isEmpty() && lower == sandboxName))
                addFound(where.folder + u'/' + name, where.place);
        }

    // By name: the app's names (and a one-word ID) that are its own: four letters or digits
    // at least, none of the common names or the desktop's folders, and no other app's name
    // beginning with it. Names are compared by their letters and digits ("Tool-2", "tool2").
    QStringList otherNames;
    for (const qsizetype i : std::as_const(otherPlaces))
        otherNames << installed.m_names.at(i);
    QStringList candidates = app.names;
    if (!planIsReverseDomainID(id))
        candidates << app.id;
    // An AppImage's own file name, its version left out ("Tool-2-x86_64.AppImage" is Tool-2),
    // whatever its entry calls it.
    if (const QString image = QFileInfo(app.app.location).fileName(); image.endsWith(QLatin1String(".AppImage"), Qt::CaseInsensitive))
        candidates << InstallerMatching::nameWithoutVersion(image.chopped(9));
    QSet<QString> distinctive;
    for (const QString &name : std::as_const(candidates)) {
        const QString lower = name.toLower();
        const QString key = planKey(name);
        if (key.size() <= 3 || planIsDesktopsOwn(name))
            continue;
        // "Acme" while "Acme Pro" is installed: its folders may be Acme Pro's; they are kept.
        if (std::any_of(otherNames.begin(), otherNames.end(), [&lower](const QString &other) { return lower != other && planNamesClash(lower, other); }))
            clashing[key] << planClashingNames(lower, others);
        distinctive << key;
    }
    const QList<ByID> byName{
        {places.dataHome, Leftover::Place::applicationSupport},
        {places.cacheHome, Leftover::Place::caches},
        {places.stateHome, Leftover::Place::logs},
        {places.configHome, Leftover::Place::settings},
    };
    for (const ByID &where : byName)
        for (const QString &name : planList(where.folder)) {
            QString lower = name.toLower();
            if (where.place == Leftover::Place::settings && !distinctive.contains(planKey(lower))
                && (lower.endsWith(QLatin1String("rc")) || lower.endsWith(QLatin1String(".conf"))))
                lower.chop(lower.endsWith(QLatin1String("rc")) ? 2 : 5);
            if (distinctive.contains(planKey(lower)))
                addFound(where.folder + u'/' + name, where.place, planKey(lower));
        }

    // What starts it at login, the user's and the system's.
    const PlanStarter starter{app, id, otherIDs};
    const QString autostart = places.configHome.isEmpty() ? QString() : places.configHome + QStringLiteral("/autostart");
    for (const QString &name : planList(autostart))
        if (name.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive) && starter.entryMatches(autostart + u'/' + name))
            add(autostart + u'/' + name, Leftover::Place::startsAtLogin, Leftover::State::ticked);
    const QString userUnits = places.configHome.isEmpty() ? QString() : places.configHome + QStringLiteral("/systemd/user");
    for (const QString &name : planList(userUnits))
        if (name.endsWith(QLatin1String(".service"), Qt::CaseInsensitive) && starter.serviceMatches(userUnits + u'/' + name))
            add(userUnits + u'/' + name, Leftover::Place::startsAtLogin, Leftover::State::ticked);
    const QString systemAutostart = places.systemConfig.isEmpty() ? QString() : places.systemConfig + QStringLiteral("/xdg/autostart");
    for (const QString &name : planList(systemAutostart))
        if (name.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive) && starter.entryMatches(systemAutostart + u'/' + name))
            add(systemAutostart + u'/' + name, Leftover::Place::helpers, Leftover::State::needsPassword);
    const QString systemUnits = places.systemConfig.isEmpty() ? QString() : places.systemConfig + QStringLiteral("/systemd/system");
    for (const QString &name : planList(systemUnits))
        if (name.endsWith(QLatin1String(".service"), Qt::CaseInsensitive) && starter.serviceMatches(systemUnits + u'/' + name))
            add(systemUnits + u'/' + name, Leftover::Place::helpers, Leftover::State::needsPassword);

    // Another menu entry that starts the very file that goes (one AppImage, two entries)
    // would start nothing after it: it is named, and goes with it.
    const QString location = QDir::cleanPath(app.app.location);
    if (app.app.userOwned && QDir::isAbsolutePath(location) && location != ownPath)
        for (const qsizetype i : std::as_const(otherPlaces)) {
            const AppFacts &other = all.at(i);
            if (other.app.location.isEmpty() || QDir::cleanPath(other.app.location) != location
                || !other.path.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive))
                continue;
            //: A leftover's note: %1 is the name of another menu entry that starts the same app file
            add(other.path, Leftover::Place::helpers, other.app.userOwned ? Leftover::State::ticked : Leftover::State::needsPassword,
                planText("Another menu entry that starts this app: “%1”").arg(other.displayName()));
        }

    // The app's own icon, where its entry is the user's own: the files named as its Icon= in
    // the apps folders of the user's icon themes and in the user's pixmaps (or the one file
    // there that Icon= names by its path). Never the system's icons; one that another
    // installed app names too is kept.
    const QString icon = app.app.icon.trimmed();
    const QString ownEntries = places.dataHome.isEmpty() ? QString() : places.dataHome + QStringLiteral("/applications/");
    if (!icon.isEmpty() && !ownEntries.isEmpty() && ownPath.startsWith(ownEntries)
        && ownPath.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive)) {
        const auto sameIcon = [](const QString &a, const QString &b) {
            return a == b || (QDir::isAbsolutePath(a) && QDir::isAbsolutePath(b) && QDir::cleanPath(a) == QDir::cleanPath(b));
        };
        QStringList sharers;
        for (const qsizetype i : std::as_const(otherPlaces))
            if (sameIcon(all.at(i).app.icon.trimmed(), icon) && !sharers.contains(installed.m_displayNames.at(i)))
                sharers << installed.m_displayNames.at(i);
        const auto addIcon = [&](const QString &path) {
            if (sharers.isEmpty())
                add(path, Leftover::Place::applicationSupport, Leftover::State::ticked);
            else
                add(path, Leftover::Place::applicationSupport, Leftover::State::kept, planSharedNote(sharers));
        };
        const QString icons = places.dataHome + QStringLiteral("/icons");
        const QString pixmaps = places.dataHome + QStringLiteral("/pixmaps");
        if (QDir::isAbsolutePath(icon)) {
            const QString file = QDir::cleanPath(icon);
            const QString folder = QFileInfo(file).path();
            if ((file.startsWith(icons + u'/') || file.startsWith(pixmaps + u'/'))
                && planList(folder).contains(QFileInfo(file).fileName()))
                addIcon(file);
        } else if (!icon.contains(u'/')) {
            static const QStringList kinds{QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".svgz"),
                                           QStringLiteral(".xpm")};
            const auto isTheIcon = [&icon](const QString &name) {
                if (name == icon)
                    return true; // an Icon= written with its file's extension
                return std::any_of(kinds.cbegin(), kinds.cend(),
                                   [&](const QString &kind) { return name.size() == icon.size() + kind.size() && name.startsWith(icon) && name.endsWith(kind); });
            };
            QStringList folders{pixmaps};
            for (const QString &theme : planList(icons))
                for (const QString &size : planList(icons + u'/' + theme))
                    folders << icons + u'/' + theme + u'/' + size + QStringLiteral("/apps");
            for (const QString &folder : std::as_const(folders))
                for (const QString &name : planList(folder))
                    if (isTheIcon(name))
                        addIcon(folder + u'/' + name);
        }
    }

    std::stable_sort(plan.items.begin(), plan.items.end(), [](const Leftover &a, const Leftover &b) {
        if (a.place != b.place)
            return a.place < b.place;
        return a.path < b.path;
    });
    return plan;
}
