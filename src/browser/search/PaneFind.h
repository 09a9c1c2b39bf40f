#pragma once

#include "platform/FileItem.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class ClockTimer;
class DirectoryModel;
class SearchIndex;

// One pane's search for words in the names and inside the files of its folder (and the
// folders in it), or of the whole computer. Its state lives on the pane's model (opened
// `search`, found, isFinding, searchesContents) and here (the matching lines, the scope,
// whether the index is off). Typing reaches it through the pane's searchText while
// "Contents" is on: one find 0.3 s after the last key. The search itself runs on a worker;
// a find that was cancelled or overtaken never changes what a newer one shows.
// Main thread; one per pane, made on first use and owned by the pane's model.
class PaneFind : public QObject {
    Q_OBJECT
public:
    static PaneFind *of(DirectoryModel *pane);
    // The index the finds ask for names (nullptr: every find walks the folders itself).
    static void setIndex(SearchIndex *index);
    static SearchIndex *index();

    // Typing waits this long before a find starts (seconds).
    static constexpr double kTypingPause = 0.3;
    // The most files a find lists.
    static constexpr int kLimit = 200;

    void findSoon(const QString &text);
    void findInContents(const QString &query, const std::optional<QString> &scope);
    void cancelFind();
    void setSearchesContents(bool on);

    // The matching line of a found file, by its path.
    const QHash<QString, QString> &foundLines() const { return m_foundLines; }
    // The folder searched (with the folders in it); none: the whole computer.
    std::optional<QString> findScope() const { return m_findScope; }

    struct FolderGroup {
        QString folder;
        QList<FileItem> items;
        bool operator==(const FolderGroup &) const = default;
    };
    // The shown found files grouped by their folder, folders in the order of their first file.
    QList<FolderGroup> foundByFolder() const;
    static QList<FileItem> groupedByFolder(const QList<FileItem> &items);

Q_SIGNALS:
    void changed();

private:
    explicit PaneFind(DirectoryModel *pane);
    void finished(quint64 generation, const QString &words, const QList<FileItem> &items,
                  const QHash<QString, QString> &lines);

    QPointer<DirectoryModel> m_pane;
    ClockTimer *m_soon = nullptr;
    QString m_soonText;
    QString m_soonFolder;
    QHash<QString, QString> m_foundLines;
    std::optional<QString> m_findScope;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};
