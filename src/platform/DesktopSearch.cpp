/*
 * Turns calls arriving on two bus interfaces into calls on one DesktopSearchSource, and its
 * results back into bus types. Search terms are cut into bounded words before find(), and the ids
 * it returns are capped. GNOME Shell fetches what to show in a second call carrying those ids,
 * while KRunner gets ids and details from a single Match(). Both constructors register the
 * marshalled types, which has to happen before a reply can carry them.
 */
#include "platform/DesktopSearch.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>

#include <algorithm>

namespace {

// GIcon's serialised form of a picture given as bytes: ("bytes", <ay>).
struct SerialisedIcon {
    QString kind;
    // The variant carries the type of its content on the wire, so the whole struct marshals as
    // (sv).
    QDBusVariant value;
};

}

// The macro specialises a Qt template and has to stand at global scope, so the unnamed namespace
// is closed before it and reopened after.
Q_DECLARE_METATYPE(SerialisedIcon)

namespace {

QDBusArgument &operator<<(QDBusArgument &argument, const SerialisedIcon &icon)
{
    argument.beginStructure();
    argument << icon.kind << icon.value;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SerialisedIcon &icon)
{
    argument.beginStructure();
    argument >> icon.kind >> icon.value;
    argument.endStructure();
    return argument;
}

}

QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerMatch &match)
{
    argument.beginStructure();
    // The order of the fields is the wire signature, (sssida{sv}); the reading operator below has
    // to keep the same order.
    argument << match.id << match.text << match.iconName << match.type << match.relevance << match.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerMatch &match)
{
    argument.beginStructure();
    argument >> match.id >> match.text >> match.iconName >> match.type >> match.relevance >> match.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerAction &action)
{
    argument.beginStructure();
    // Marshals as (sss).
    argument << action.id << action.text << action.iconName;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerAction &action)
{
    argument.beginStructure();
    argument >> action.id >> action.text >> action.iconName;
    argument.endStructure();
    return argument;
}

namespace DesktopSearch {

QStringList boundedWords(const QStringList &terms)
{
    QStringList words;
    for (const QString &term : terms) {
        if (words.size() == kMaxWords)
            break;
        // Walked, not split: a huge term from the bus costs no more than the words kept.
        const qsizetype size = term.size();
        // Each round skips spaces, then runs to the end of a word: "  red  car " gives "red" and
        // "car". A word of 300 characters is kept as its first 128; the rest is passed over and
        // does not become a second word.
        qsizetype at = 0;
        while (at < size && words.size() < kMaxWords) {
            while (at < size && term.at(at).isSpace())
                ++at;
            const qsizetype start = at;
            while (at < size && !term.at(at).isSpace())
                ++at;
            // After trailing spaces start and at both stand at the end, and no empty word is
            // added.
            if (at > start)
                words.append(term.mid(start, std::min<qsizetype>(at - start, kMaxWordLength)));
        }
    }
    return words;
}

QStringList boundedIds(const QStringList &ids)
{
    return ids.mid(0, kMaxIds);
}

void registerTypes()
{
    // The initialiser of a local static runs once per process, so constructing the second adaptor
    // registers nothing again.
    static const bool once = [] {
        qDBusRegisterMetaType<SerialisedIcon>();
        // A list needs a registration of its own; that of its element type does not cover it.
        qDBusRegisterMetaType<QList<QVariantMap>>();
        qDBusRegisterMetaType<KRunnerMatch>();
        qDBusRegisterMetaType<QList<KRunnerMatch>>();
        qDBusRegisterMetaType<KRunnerAction>();
        qDBusRegisterMetaType<QList<KRunnerAction>>();
        return true;
    }();
    Q_UNUSED(once);
}

}

// ---- GNOME Shell

GnomeSearchProvider::GnomeSearchProvider(QObject *host, DesktopSearchSource &source)
    : QDBusAbstractAdaptor(host), m_source(source)
{
    DesktopSearch::registerTypes();
}

QStringList GnomeSearchProvider::GetInitialResultSet(const QStringList &terms)
{
    const QStringList words = DesktopSearch::boundedWords(terms);
    // find() is promised at least one word, so blank input is answered here.
    if (words.isEmpty())
        return {};
    return m_source.find(words).mid(0, DesktopSearch::kMaxResults);
}

QStringList GnomeSearchProvider::GetSubsearchResultSet(const QStringList &previousResults, const QStringList &terms)
{
    // The shell narrows as the user types; searching afresh gives the same narrowing
    // without trusting the ids it hands back.
    Q_UNUSED(previousResults);
    return GetInitialResultSet(terms);
}

QList<QVariantMap> GnomeSearchProvider::GetResultMetas(const QStringList &identifiers)
{
    QList<QVariantMap> metas;
    // The reply follows the order of describe(), which leaves out unknown ids, so it can be
    // shorter than the request.
    for (const DesktopSearchResult &result : m_source.describe(DesktopSearch::boundedIds(identifiers))) {
        QVariantMap meta;
        meta.insert(QStringLiteral("id"), result.id);
        meta.insert(QStringLiteral("name"), result.name);
        meta.insert(QStringLiteral("description"), result.description);
        // A picture wins over an icon name; with neither, the result goes out without an icon key.
        if (!result.picture.isEmpty())
            meta.insert(QStringLiteral("icon"),
                        QVariant::fromValue(SerialisedIcon{QStringLiteral("bytes"), QDBusVariant(result.picture)}));
        else if (!result.iconName.isEmpty())
            meta.insert(QStringLiteral("gicon"), result.iconName);
        metas.append(meta);
    }
    return metas;
}

void GnomeSearchProvider::ActivateResult(const QString &identifier, const QStringList &terms, uint timestamp)
{
    Q_UNUSED(terms);
    Q_UNUSED(timestamp);
    m_source.activate(identifier);
}

void GnomeSearchProvider::LaunchSearch(const QStringList &terms, uint timestamp)
{
    Q_UNUSED(timestamp);
    // Blank terms are passed on as an empty list, not dropped; the default launchSearch() ignores
    // the words and shows the program.
    m_source.launchSearch(DesktopSearch::boundedWords(terms));
}

// ---- KRunner

KRunnerProvider::KRunnerProvider(QObject *host, DesktopSearchSource &source)
    : QDBusAbstractAdaptor(host), m_source(source)
{
    DesktopSearch::registerTypes();
}

QList<KRunnerAction> KRunnerProvider::Actions()
{
    // No actions are offered, so Run() has no use for its actionId.
    return {};
}

QList<KRunnerMatch> KRunnerProvider::Match(const QString &query)
{
    const QStringList words = DesktopSearch::boundedWords({query});
    if (words.isEmpty())
        return {};
    const QStringList ids = m_source.find(words).mid(0, DesktopSearch::kMaxResults);
    const QList<DesktopSearchResult> results = m_source.describe(ids);
    QList<KRunnerMatch> matches;
    // Relevance falls evenly with the position: four results get 1.0, 0.875, 0.75 and 0.625. The
    // divisor is the number of described results, not of ids found, and the loop does not run when
    // it is zero.
    for (int i = 0; i < results.size(); ++i) {
        const DesktopSearchResult &result = results.at(i);
        KRunnerMatch match;
        match.id = result.id;
        match.text = result.name;
        match.iconName = result.iconName;
        // The name is compared with the whole trimmed query, not with its words: " firefox "
        // matches "Firefox" exactly, "fire" only possibly.
        match.type = result.name.compare(query.trimmed(), Qt::CaseInsensitive) == 0 ? kExactType : kPossibleType;
        // Best first, all within 0.5 … 1.
        match.relevance = 1.0 - 0.5 * double(i) / double(results.size());
        match.properties.insert(QStringLiteral("subtext"), result.description);
        matches.append(match);
    }
    return matches;
}

void KRunnerProvider::Run(const QString &matchId, const QString &actionId)
{
    Q_UNUSED(actionId);
    m_source.activate(matchId);
}

// Match() keeps nothing between calls, so there is nothing to release when a session ends.
void KRunnerProvider::Teardown() {}
