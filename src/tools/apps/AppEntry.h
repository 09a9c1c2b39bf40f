#pragma once

#include "platform/InstalledApplications.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What is known of one installed application: its file, ID, names and version. Here no
// signature exists to read, so a record is made with `isSigned` set, no team and no groups.
struct AppFacts {
    QString path; // the file that stands for the app: its entry, else its AppImage or deployed folder
    QString id;   // the desktop-file ID without ".desktop"; never empty
    QStringList names; // best first, distinct ignoring case, at most three
    QString version;
    std::optional<QString> team;
    QStringList groups;
    bool isSigned = true;
    InstalledApplication app; // the reader's record: owner, package, program, where its size lies
    bool operator==(const AppFacts &) const = default;

    static std::optional<AppFacts> from(const InstalledApplication &app);
    // The facts of an app file no reading listed (an AppImage in Downloads, a desktop entry
    // elsewhere), as the user's own app; none when it is neither. Reads the disk.
    static std::optional<AppFacts> ofFile(const QString &path, const QString &home);
    // The first name, else the file name of `path` without its extension.
    QString displayName() const;
    // Why it cannot be uninstalled, or none: the program itself (`ownID`, its desktop-file ID), or a part of the system.
    std::optional<QString> whyNot(const std::optional<QString> &ownID) const;
};

// One application of the Applications page.
struct AppEntry {
    enum class Source : quint8 {
        apple,    // the system's own: an Essential or required or important package
        appStore, // a Flatpak
        setapp,   // a snap
        other,    // any other package, and the user's own apps
    };
    AppFacts facts;
    Source source = Source::other;
    double stamp = 0; // seconds since 1970 of the last change of the app's file
    std::optional<qint64> appBytes;
    std::optional<qint64> leftBytes;
    std::optional<QDateTime> lastOpened;
    bool isRunning = false;
    std::optional<QString> whyNot;
    bool operator==(const AppEntry &) const = default;

    QString id() const { return facts.path; }
    QString displayName() const { return facts.displayName(); }
    qint64 totalBytes() const { return appBytes.value_or(0) + leftBytes.value_or(0); }
    std::optional<QString> sourceName() const;
    // A version as the card and the sheet show it: a Debian epoch left out ("4:22.12.3-1"
    // reads "22.12.3-1").
    static QString shownVersion(const QString &version);
    // The same for an app's card and sheet: a Debian package's without Debian's revision and
    // repack mark ("6.06+dfsg1-3+deb12u1" reads "6.06").
    static QString shownVersion(const AppFacts &facts);
    static Source classify(const AppFacts &facts);
};

namespace AppsList {

enum class Filter : quint8 { all, notOpened, appStore, big };
enum class Sort : quint8 { size, name, lastOpened };

// "Big" means at least 3 GB as sizes are shown: 3,000,000,000 bytes.
constexpr qint64 kBigBytes = 3'000'000'000LL;
constexpr qint64 kNotOpenedSeconds = 90LL * 24 * 60 * 60;

bool keeps(const AppEntry &entry, Filter filter, const QDateTime &now);
// The entries the page shows: those whose display name holds the trimmed query (ignoring
// case), that the filter keeps, in the chosen order (stable).
QList<AppEntry> shown(const QList<AppEntry> &apps, const QString &query, Filter filter, Sort sort, const QDateTime &now);
int count(const QList<AppEntry> &apps, Filter filter, const QDateTime &now);
qint64 totalBytes(const QList<AppEntry> &apps);
qint64 totalLeftBytes(const QList<AppEntry> &apps);

// The page's words: a chip's title, the header's counts line, a card's last use.
QString filterTitle(Filter filter);
QString countsLine(int apps, qint64 totalBytes, qint64 leftBytes);
QString lastOpenedText(const std::optional<QDateTime> &lastOpened, const QDateTime &now);

}
