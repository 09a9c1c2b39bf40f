#pragma once

#include "integration/DesktopSearchIndex.h"
#include "platform/DesktopSearch.h"

#include <QHash>
#include <QObject>

#include <functional>

// The index's writer on this desktop: what the index hands on is what the desktop's search
// providers (GNOME Shell, KRunner) answer from. Each item is kept with its picture: drawn
// ones on the main thread, a link's site icon read and encoded again on a worker. A removal
// that arrives while an item's picture is still being read wins over the late result.
// Main thread.
class SearchProviderWriter : public QObject, public DesktopSearchWriting, public DesktopSearchSource {
    Q_OBJECT
public:
    struct Hooks {
        // The user picked a result; `item` is the published one.
        std::function<void(const DesktopSearchItem &item)> open;
        // The user asked for the program from its results.
        std::function<void()> showProgram;
        // The user asked for the program's search of these words.
        std::function<void(const QString &text)> launchSearch;
        // Where links' site icons are saved ("<ID>-icon.png").
        QString iconFolder;
    };
    explicit SearchProviderWriter(Hooks hooks, QObject *parent = nullptr);

    // DesktopSearchWriting
    void removeAll(Done done) override;
    void remove(const QList<DesktopSearchItem> &items, Done done) override;
    void index(const QList<DesktopSearchItem> &items, Done done) override;

    // DesktopSearchSource
    QStringList find(const QStringList &words) override;
    QList<DesktopSearchResult> describe(const QStringList &ids) override;
    void activate(const QString &id) override;
    void showProgram() override;
    void launchSearch(const QStringList &words) override;

    int count() const { return int(m_items.size()); }
    bool holds(const QString &identifier) const { return m_items.contains(identifier); }

Q_SIGNALS:
    // An index() call's items are published.
    void indexed();

private:
    struct Published {
        DesktopSearchItem item;
        QByteArray picture;
        QString folded; // title, detail and keywords, folded for matching
        QString foldedTitle;
    };
    void publish(const DesktopSearchItem &item, const QByteArray &picture);

    Hooks m_hooks;
    QHash<QString, Published> m_items;
    // Tickets order index() calls against removals: an index() result older than a removal
    // of its item is dropped.
    quint64 m_ticket = 0;
    quint64 m_clearedAt = 0;
    QHash<QString, quint64> m_removedAt;
};
