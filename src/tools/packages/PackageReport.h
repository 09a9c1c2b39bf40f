#pragma once

#include "tools/packages/Package.h"

#include <QCollatorSortKey>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

struct PackageSources;
struct PackageDouble;

// One scan's result: the packages grouped in tool order, each tool's in the order its scan
// found them; and the pure queries the page reads of it. A plain value; every function here
// is a pure function of the report or of the file system and runs on any thread.
struct PackageReport {
    // The table's sortable columns, in order.
    enum class Column : quint8 { name, tool, why, installed, size };
    using Why = PackageWhy;

    struct ToolSummary {
        PackageTool tool = PackageTool::homebrew;
        int count = 0;
        qint64 size = 0; // absent sizes count 0
        friend bool operator==(const ToolSummary &, const ToolSummary &) = default;
    };
    // A package idle since a moment (its last run, or its install when it never ran).
    struct Idle {
        Package package;
        QDateTime since;
        friend bool operator==(const Idle &, const Idle &) = default;
    };

    QList<Package> packages;

    friend bool operator==(const PackageReport &, const PackageReport &) = default;

    // ---- Scanning (blocking; never fail; a missing folder holds nothing)
    // What a long read has found so far, handed out while it runs so that a page shows its
    // first rows before the read ends: the first part once `firstMs` have passed, or as soon
    // as a read knows it still has kLongRead packages or more to go; each later one after
    // twice the wait before it. Used on the reading thread.
    class Parts {
    public:
        // So many still to read make a long read: its first rows wait for no clock.
        static constexpr qsizetype kLongRead = 4096;
        Parts(std::function<void(QList<Package> soFar)> hand, qint64 firstMs);
        // Whether a part is due, with `stillToRead` packages known to be still to read.
        bool due(qsizetype stillToRead = 0) const;
        // Hands `soFar` out unless it holds no more than the last part did.
        void hand(QList<Package> soFar);
        // How many packages the last part held; 0 before the first.
        qsizetype handed() const { return m_handed; }

    private:
        std::function<void(QList<Package>)> m_hand;
        QElapsedTimer m_clock;
        qint64 m_wait;
        qint64 m_next;
        qsizetype m_handed = 0;
    };
    // Every tool's scan in tool order, Go programs last. Folder trees are not walked here.
    // `parts`, when given, gets the packages read so far between tools and within a tool's
    // long scan.
    static QList<Package> read(const PackageSources &sources, Parts *parts = nullptr);
    // Fills `neededBy` within each tool and groups the list by tool.
    static QList<Package> settle(QList<Package> packages);
    // Fills every absent size from `measure`, else `location`; sizes already known stay.
    // `cancelled`, when given, stops the walk early (the rest stay absent).
    static QList<Package> measure(QList<Package> packages, const std::atomic_bool *cancelled = nullptr);
    // The key under which a tool's names match: pip folds case and "_" "." into "-".
    static QString nameKey(PackageTool tool, const QString &name);

    static QList<Package> readHomebrew(const QString &prefix);
    // `parts` gets `before` and the npm packages read so far, every slice of folders.
    static QList<Package> readNpm(const QStringList &roots, Parts *parts = nullptr, const QList<Package> &before = {});
    // `systemRoot` holds the system's folders (/usr) that tell whose Python a folder is.
    static QList<Package> readPip(const QStringList &roots, const QString &systemRoot = QStringLiteral("/"));
    // How a package in the site folder `root` is removed, and which installation that is.
    struct PipRemover {
        QStringList words;
        QString where;
    };
    static PipRemover pipRemover(const QString &root, const QString &systemRoot);
    static QList<Package> readPipx(const QStringList &roots);
    static QList<Package> readCargo(const QString &cargoHome);
    static QList<Package> readGems(const QStringList &roots);
    static QList<Package> readGo(const QString &goBin);

    // Homebrew's pieces.
    static std::optional<QString> formulaVersion(const QString &name, const QString &formula, const QString &prefix);
    static bool receiptAskedFor(const QJsonObject &receipt);
    struct FormulaCommands {
        QList<PackageCommand> commands;
        QStringList programs;
    };
    static FormulaCommands formulaCommands(const QString &keg, const QString &name, const QString &prefix);
    struct CaskMetadata {
        std::optional<QString> summary;
        std::optional<QDateTime> installed;
    };
    static CaskMetadata readCaskMetadata(const QString &installs, const QString &token);
    static QStringList captures(const QString &pattern, const QString &text);
    // npm's command map: name to a path inside the package.
    static QMap<QString, QString> npmBins(const QJsonObject &packageJson, const QString &name);
    // pip's pieces.
    static std::optional<qint64> recordSize(const QString &distInfo);
    static std::optional<QString> topLevelFolder(const QString &distInfo, const QString &root);
    static QStringList consoleScripts(const QString &distInfo);
    static std::optional<Package> readPipxVenv(const QString &venv, QSet<QString> &seen);
    // Cargo's and RubyGems' pieces.
    static std::optional<Package> readCrate(const QString &key, const QJsonObject &installs, const QString &bin);
    static QStringList gemExecutables(const QString &text);

    // ---- Queries of the page
    qint64 totalSize() const;
    QList<ToolSummary> tools() const;
    // Left behind (recorded as not asked for, needed by nothing), largest first.
    QList<Package> leftBehindPackages() const;
    qint64 largestSize() const;
    // The table's rows: the packages that pass the tool, reason and search filters, sorted by
    // the column (ties by name), the whole list reversed when asked. `nameKeys`, when given,
    // holds one collation key per package of the report, made by nameKeys().
    // `nameRanks`, when given, holds each package's place in name order (quicker than keys).
    QList<int> shownIndexes(std::optional<PackageTool> tool, std::optional<Why> why, const QString &query, Column column,
                            bool reversed, const QList<QCollatorSortKey> *nameKeys = nullptr,
                            const QList<int> *nameRanks = nullptr, const QStringList *searchTexts = nullptr) const;
    // A package's name and summary as a search matches them quickly: case folded, once.
    static QString searchText(const Package &package);
    // Whether the package passes the search field's text (its name or summary holds it).
    static bool matches(const Package &package, const QString &query);
    // The search field's text as it is matched: without the spaces around it.
    static QString queryWords(const QString &query);
    QList<Package> shown(std::optional<PackageTool> tool, std::optional<Why> why, const QString &query, Column column,
                         bool reversed) const;
    // The collation keys of the packages' names (case ignored, digits by value).
    QList<QCollatorSortKey> nameKeys() const;

    // The packages of a tool that the user chose, by name in the file manager's order.
    QList<Package> chosen(PackageTool tool) const;
    // The chosen packages the list for a new computer takes: those whose names can stand in
    // a command line (ShellWords::isSafeName).
    QList<Package> listable(PackageTool tool) const;
    // Chosen packages idle for more than 90 days before `now`, oldest first.
    QList<Idle> notRunLately(const QDateTime &now) const;

    // Homebrew packages installed side by side in several versions, by base name.
    QList<PackageDouble> doubles() const;
    // The first package of the list with an in-path command of exactly that name.
    static std::optional<Package> runsAs(const QString &command, const QList<Package> &packages);

    // The list for a new computer: a text that is also a Brewfile, of the chosen packages of
    // the picked tools, dated `date`.
    static QString newComputerList(const PackageReport &report, const QSet<PackageTool> &picked, const QDate &date);
};

namespace PackageColumns {

const QList<PackageReport::Column> &all();
// The column's own order: true when `a` goes first, false when `b` does, none on a tie.
std::optional<bool> precedes(PackageReport::Column column, const Package &a, const Package &b);
// The table's order: the column's own, ties by name.
bool sortsBefore(PackageReport::Column column, const Package &a, const Package &b);

}
