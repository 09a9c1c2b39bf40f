#pragma once

#include <QByteArray>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The desktop's search asking the program for results over the session bus: GNOME Shell's
// search-provider interface (org.gnome.Shell.SearchProvider2) and KRunner's runner
// interface (org.kde.krunner1), written from their documented method signatures. Both
// adaptors only check and bound what the bus hands in and ask a DesktopSearchSource; they
// know nothing of what the results are. Main thread.

// One result as the desktop shows it.
struct DesktopSearchResult {
    QString id;
    QString name;
    QString description;
    QByteArray picture;  // a PNG this program encoded, or empty
    QString iconName;    // a theme icon for desktops that take no picture
    bool operator==(const DesktopSearchResult &) const = default;
};

class DesktopSearchSource {
public:
    virtual ~DesktopSearchSource() = default;
    // The ids of the results for the typed words (never empty), best first.
    virtual QStringList find(const QStringList &words) = 0;
    // The results of these ids, in their order; unknown ids are left out.
    virtual QList<DesktopSearchResult> describe(const QStringList &ids) = 0;
    // The user picked a result.
    virtual void activate(const QString &id) = 0;
    // The user asked for the program itself from its results.
    virtual void showProgram() = 0;
    // The user asked for the program's own search of the typed words.
    virtual void launchSearch(const QStringList &words) { Q_UNUSED(words); showProgram(); }
};

namespace DesktopSearch {
// What one call may hand in: more words, longer words or more ids are cut.
constexpr int kMaxWords = 16;
constexpr int kMaxWordLength = 128;
constexpr int kMaxIds = 100;
// At most this many results go back for one search.
constexpr int kMaxResults = 20;
// The typed words, trimmed, without empty ones, bounded as above.
QStringList boundedWords(const QStringList &terms);
// The ids, bounded as above.
QStringList boundedIds(const QStringList &ids);
// Registers the bus types of both interfaces (once).
void registerTypes();
}

// org.gnome.Shell.SearchProvider2.
class GnomeSearchProvider : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")
public:
    GnomeSearchProvider(QObject *host, DesktopSearchSource &source);

public Q_SLOTS:
    QStringList GetInitialResultSet(const QStringList &terms);
    QStringList GetSubsearchResultSet(const QStringList &previousResults, const QStringList &terms);
    QList<QVariantMap> GetResultMetas(const QStringList &identifiers);
    void ActivateResult(const QString &identifier, const QStringList &terms, uint timestamp);
    void LaunchSearch(const QStringList &terms, uint timestamp);

private:
    DesktopSearchSource &m_source;
};

// One match and one action of org.kde.krunner1, as its signatures lay them out.
struct KRunnerMatch {
    QString id;
    QString text;
    QString iconName;
    int type = 0;          // 100 exact, 30 possible
    double relevance = 0;  // 0 … 1
    QVariantMap properties;
};
struct KRunnerAction {
    QString id;
    QString text;
    QString iconName;
};
Q_DECLARE_METATYPE(KRunnerMatch)
Q_DECLARE_METATYPE(KRunnerAction)
QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerMatch &match);
const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerMatch &match);
QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerAction &action);
const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerAction &action);

// org.kde.krunner1.
class KRunnerProvider : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1")
public:
    KRunnerProvider(QObject *host, DesktopSearchSource &source);

    static constexpr int kExactType = 100;
    static constexpr int kPossibleType = 30;

public Q_SLOTS:
    QList<KRunnerAction> Actions();
    QList<KRunnerMatch> Match(const QString &query);
    void Run(const QString &matchId, const QString &actionId);
    void Teardown();

private:
    DesktopSearchSource &m_source;
};
