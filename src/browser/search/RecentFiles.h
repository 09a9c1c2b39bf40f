#pragma once

#include "platform/ComputerSearch.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The files the user opened lately: the six most recently used distinct files of the last
// 14 days, newest first, from the desktop's recently-used list and the program's own opens.
// It keeps nothing of its own between reads: each load() asks the lists again. The read runs
// on a worker; the result is applied on the main thread. Main thread only.
class RecentFiles : public QObject {
    Q_OBJECT
public:
    struct File {
        QString path;
        std::optional<QDateTime> used; // last use, else the content change; none when neither is known
        bool operator==(const File &) const = default;
    };
    // The hits a read gives: files in `home` used on or after `since`, at most `limit`.
    using Source = std::function<QList<ComputerSearch::Hit>(const QString &home, const QDateTime &since, int limit)>;

    static constexpr int kDays = 14;
    static constexpr int kAsked = 40;
    static constexpr int kShown = 6;

    static RecentFiles &shared();
    explicit RecentFiles(Source source = {}, QObject *parent = nullptr);

    const QList<File> &files() const { return m_files; }
    bool hasLooked() const { return m_hasLooked; }
    bool isReading() const { return m_isReading; }

    // Starts a read unless one is running; the result arrives through filesChanged.
    void load();

    // The newest distinct files among hits: stable newest-first order, the first hit of each
    // standardized path kept, the first `count` of them.
    static QList<File> latest(const QList<ComputerSearch::Hit> &hits, int count);
    // The recently used files of the desktop's and the program's lists below `home`, used on
    // or after `since`: regular files only, newest first, at most `limit`. Reads the disk.
    static QList<ComputerSearch::Hit> recentlyUsed(const QString &home, const QDateTime &since, int limit);

Q_SIGNALS:
    void filesChanged();
    void hasLookedChanged();

private:
    void apply(const QList<ComputerSearch::Hit> &hits);

    Source m_source;
    QList<File> m_files;
    bool m_hasLooked = false;
    bool m_isReading = false;
};
