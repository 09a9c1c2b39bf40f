#pragma once

#include "tools/packages/PackageCache.h"
#include "tools/packages/PackageDouble.h"
#include "tools/packages/PackageReport.h"
#include "tools/packages/PackagesModel.h"

#include <QDateTime>
#include <QHash>
#include <QString>

// The Installed page's words: why a package is here, when it last ran, the Tidy up lists'
// counts, titles and sentences, the day texts. Pure functions of their inputs, the current
// locale and calendar; sizes in the file manager's byte-count words. Main thread.
namespace PackageTexts {

// Texts of the page through the string table.
QString text(const char *source, const char *comment);

// ---- Days and sizes
// "Today", "Yesterday", the day and month within this year, else with the year.
QString dayText(const QDateTime &date, const QDateTime &now);
// The table's installed column: the day and month within this year, else with the year.
QString tableDate(const QDateTime &date, const QDateTime &now);
QString sizeText(qint64 bytes);

// The table's dates as tableDate writes them, each written once while the year and the
// language hold: a row's date is drawn again at every paint and scroll step.
class TableDates {
public:
    QString text(const QDateTime &installed, const QDateTime &now);

private:
    static constexpr qsizetype kKept = 4096;
    QHash<qint64, QString> m_texts;
    qint64 m_yearFrom = 0, m_yearTo = -1; // the year of the texts kept, in ms since the epoch
    QString m_language;
};

// ---- A package
// The table's chip: "You installed it", "App", "Came with openssl +2", "Left behind".
QString reasonText(const Package &package);
// The same chip from the reason alone; "Came with others" when it names none.
QString reasonText(const Package::Reason &reason);
// The first filter over the table: every package.
QString allFilterTitle();
// The panel's sentence of why it is here.
QString whyItsHere(const Package &package);
// Beside a version in Two of the same, in small letters.
QString whyNote(const Package &package);
// The panel's note at its foot on removing it by hand.
QString removeNote(const Package &package);
// The panel's LAST RUN text.
QString lastRunText(const Package &package, const QDateTime &now);
// The panel's line beside the tool's mark: "Homebrew app · installed 17 Sep 2026".
QString toolLine(const Package &package);
// "Copied “…”. Paste it in Terminal to remove …."
QString copiedRemoveNote(const QString &command, const QString &name);

// ---- The Tidy up lists
// The chip's count, none when the list is empty.
std::optional<QString> countText(PackagesModel::Lens lens, const PackagesModel &model);
QString lensHelp(PackagesModel::Lens lens);
QString tidyTitle(PackagesModel::Lens lens, const PackagesModel &model);
QString partText(const PackageCache::Part &part);
QString partsText(const PackageCache &cache);
QString copiedCacheNote(const QString &command);
// The sentences under a pair of versions, and the note beside one of them.
QString explanation(const QString &base, const QList<Package> &packages);
QString versionNote(const Package &version, const QString &base, const QList<Package> &packages);
// The panel's note when the package is installed side by side with others.
QString panelNote(const Package &package, const PackageDouble &group);
// The line under a package not run lately.
QString notRunText(const Package &package, const QDateTime &since, const QDateTime &now);

// Names as the locale joins a list: "a, b and c".
QString nameList(const QStringList &names);

}
