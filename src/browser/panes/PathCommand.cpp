/*
 * Matches typed text against command words and turns the result into rows and into what Return
 * does with them. matches() splits the text into a word and an argument and asks exactMatch()
 * first; prefix matches are tried only when that finds no command and no argument was typed. A
 * match that carries a Run can be carried out, while one without it is still shown, with a title
 * that says why. PathBarRow::list() puts the matches together with the path suggestions, and
 * returnAction() translates a row into an action that performs() can compare.
 */
#include "browser/panes/PathCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace PathCommand {

namespace {

using OpenInCatalogue::Installed;
using OpenInCatalogue::Role;

QString tr(const char *text)
{
    return QCoreApplication::translate("PathCommand", text);
}

// The root has an empty file name, so it is shown as "/" itself.
QString displayName(const QString &path)
{
    return path == QLatin1String("/") ? path : QFileInfo(path).fileName();
}

QString openTitle(const QString &target, const Installed &app)
{
    return tr("Open “%1” in %2").arg(displayName(target), app.app.name);
}

// A terminal opens the folder that holds a file.
Run runFor(QString target, const Installed &app)
{
    const QFileInfo info(target);
    // A target that doesn't exist counts as a folder, so a terminal gets it unchanged instead of
    // its parent.
    bool isFolder = !info.exists() || info.isDir();
    if (app.app.role == Role::terminal && !isFolder) {
        target = info.absolutePath();
        isFolder = true;
    }
    return Run{target, isFolder, app};
}

// Line breaks don't count as spaces, so trimmedSpaces() stops at them and leaves them in the text.
bool isSpace(QChar c)
{
    return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r');
}

QString trimmedSpaces(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && isSpace(text.at(start)))
        ++start;
    while (end > start && isSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

}

// None means that the word is no command at all, which lets matches() go on to prefixes. A known
// word whose app or argument is missing still gives a match, but without a run, so Return on its
// row refuses. The word must already be in lower case, as matches() passes it.
std::optional<Match> exactMatch(const QString &word, const std::optional<QString> &argument,
                                const QString &currentFolder, const QList<Installed> &installed,
                                const std::optional<Installed> &terminal)
{
    std::optional<Installed> app;
    if (word == QLatin1String("terminal")) {
        if (!terminal)
            return Match{word, argument, true, tr("A terminal isn't on this computer"), std::nullopt};
        app = terminal;
    } else {
        // Several catalogue apps may share a word. The order of `installed` picks the one to run;
        // the first in the catalogue only lends its name to the message when none of them is
        // installed.
        QList<QString> candidates;
        QString firstName;
        for (const auto &known : OpenInCatalogue::catalogue()) {
            if (known.words.contains(word)) {
                candidates << known.id;
                if (firstName.isEmpty())
                    firstName = known.name;
            }
        }
        if (candidates.isEmpty())
            return std::nullopt;
        for (const Installed &one : installed) {
            if (candidates.contains(one.app.id)) {
                app = one;
                break;
            }
        }
        if (!app)
            return Match{word, argument, true, tr("%1 isn't on this computer").arg(firstName), std::nullopt};
    }

    // No argument, ".", or an argument that resolve() gives nothing for all leave the current
    // folder as the target.
    QString target = currentFolder;
    if (argument && *argument != QLatin1String(".")) {
        if (const auto resolution = PathResolver::resolve(*argument, currentFolder)) {
            if (resolution->kind == PathResolver::Resolution::Kind::notFound)
                return Match{word, argument, true,
                             tr("There's no “%1” in %2")
                                 .arg(resolution->failure.missingName, displayName(resolution->failure.existingAncestor)),
                             std::nullopt};
            target = resolution->path;
        }
    }
    // The title is made from run.path, not from target, because runFor() may have swapped a file
    // for its folder: a terminal asked for "src/a.txt" offers to open "src".
    const Run run = runFor(target, *app);
    return Match{word, argument, true, openTitle(run.path, *app), run};
}

Matches matches(const QString &typed, const QString &currentFolder, const QList<Installed> &installed,
                const std::optional<Installed> &terminal)
{
    const QString text = trimmedSpaces(typed);
    if (text.isEmpty())
        return {};
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QString word = (space < 0 ? text : text.left(space)).toLower();
    // Text that looks like a path is left to the path suggestions. Only the word is tested, so
    // "code ~/src" is still a command with a path as its argument.
    if (word.contains(QLatin1Char('/')) || word.startsWith(QLatin1Char('~')) || word.startsWith(QLatin1Char('.')))
        return {};
    std::optional<QString> argument;
    if (space >= 0)
        argument = trimmedSpaces(text.mid(space + 1));
    // An exact match ends the search even when it cannot run, so its explanation isn't mixed with
    // other commands.
    if (auto exact = exactMatch(word, argument, currentFolder, installed, terminal))
        return {exact, {}};
    // A prefix needs two letters and no argument: "c" offers nothing, "co" can offer "code", and
    // "co src" offers nothing.
    if (argument || word.size() < 2)
        return {};

    Matches result;
    // The terminal goes in first, so the cut to three rows below never drops it.
    if (terminal && QStringLiteral("terminal").startsWith(word)) {
        const Run run = runFor(currentFolder, *terminal);
        result.partial << Match{QStringLiteral("terminal"), std::nullopt, false, openTitle(run.path, *terminal), run};
    }
    for (const Installed &app : installed) {
        QString found;
        for (const QString &w : app.app.words) {
            if (w.startsWith(word)) {
                found = w;
                break;
            }
        }
        if (found.isEmpty())
            continue;
        // The terminal app may be in `installed` as well, and two apps may share a word; either
        // way the first row stays. This also keeps the words distinct, which id() relies on for
        // command rows.
        const bool taken = std::any_of(result.partial.cbegin(), result.partial.cend(), [&](const Match &m) {
            return (m.run && m.run->app.app.id == app.app.id) || m.word == found;
        });
        if (taken)
            continue;
        const Run run = runFor(currentFolder, app);
        result.partial << Match{found, std::nullopt, false, openTitle(run.path, app), run};
    }
    while (result.partial.size() > 3)
        result.partial.removeLast();
    return result;
}

}

// The prefix keeps rows apart when a path row and a named row hold the same path.
QString PathBarRow::id() const
{
    switch (kind) {
    case Kind::command: return QStringLiteral("command:") + match.word;
    case Kind::path: return QStringLiteral("path:") + suggestion.path;
    case Kind::named: return QStringLiteral("named:") + suggestion.path;
    case Kind::searchInside: return QStringLiteral("search-inside");
    }
    return {};
}

ReturnAction PathBarRow::returnAction() const
{
    ReturnAction action;
    switch (kind) {
    case Kind::command:
        if (match.run) {
            action.kind = ReturnAction::Kind::run;
            action.run = match.run;
        } else {
            action.kind = ReturnAction::Kind::refuse;
        }
        break;
    case Kind::path:
    case Kind::named:
        action.kind = ReturnAction::Kind::open;
        action.path = suggestion.path;
        break;
    case Kind::searchInside:
        action.kind = ReturnAction::Kind::search;
        action.words = words;
        break;
    }
    return action;
}

// Paths are cleaned before comparing, so an action for "/a/b/" matches the row for "/a/b".
// Explaining and closing belong to no row and fall to the default, as refusing does.
bool PathBarRow::performs(const ReturnAction &action) const
{
    const ReturnAction own = returnAction();
    if (own.kind != action.kind)
        return false;
    switch (own.kind) {
    case ReturnAction::Kind::open: return QDir::cleanPath(own.path) == QDir::cleanPath(action.path);
    case ReturnAction::Kind::run: return own.run == action.run;
    case ReturnAction::Kind::search: return own.words == action.words;
    default: return false;
    }
}

// The exact command must come first: PathField::returnAction() looks for it only in the first row.
// Named rows and the search row aren't made here; the field appends them later.
QList<PathBarRow> PathBarRow::list(const PathCommand::Matches &matches, const QList<PathResolver::Suggestion> &paths)
{
    QList<PathBarRow> rows;
    if (matches.exact)
        rows << PathBarRow{Kind::command, *matches.exact, {}, {}};
    for (const auto &suggestion : paths)
        rows << PathBarRow{Kind::path, {}, suggestion, {}};
    for (const auto &match : matches.partial)
        rows << PathBarRow{Kind::command, match, {}, {}};
    return rows;
}
