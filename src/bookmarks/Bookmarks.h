#pragma once

#include "bookmarks/Bookmark.h"
#include "platform/DefaultsRecords.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

class Defaults;
class QTimer;

// The one store of saved web links and their collections, kept as one JSON value under the
// settings key "bookmarks". Every change is written back before it returns (the settings
// file itself is written atomically a moment later). Loading goes record by record: a
// damaged link or collection is skipped and logged, and the stored value is kept aside under
// another key before the first save, so one bad record never empties the store. Main thread.
class Bookmarks : public QObject {
    Q_OBJECT
public:
    // The result of saving a link.
    struct Added {
        enum class Kind : quint8 { saved, alreadySaved };
        Kind kind = Kind::saved;
        QUuid id;
        bool operator==(const Added &) const = default;
    };

    static Bookmarks &shared();
    explicit Bookmarks(Defaults &defaults, QObject *parent = nullptr);

    static constexpr const char *kKey = "bookmarks";
    static constexpr int kCollectionNameLength = 40;
    static constexpr int kTagLength = 30;

    const QList<Bookmark> &links() const { return m_links; }
    const QList<BookmarkCollection> &collections() const { return m_collections; }
    // Whole-list assignment; an equal list notifies nobody. Call save() after.
    void setLinks(const QList<Bookmark> &links);
    void setCollections(const QList<BookmarkCollection> &collections);
    void save();
    // Whether a save reaches the disk now (the settings file can be written).
    bool canSave() const;

    // Called with each link saved for the first time, after it is stored.
    std::function<void(const Bookmark &)> readPage;

    std::optional<Added> add(const QUrl &url, const std::optional<QUuid> &collection = std::nullopt,
                             const std::optional<QUuid> &workspace = std::nullopt, const QDateTime &saved = {});
    std::optional<Bookmark> link(const QUuid &id) const;
    void rename(const QUuid &id, const QString &title);
    void setCollection(const QUuid &link, const QUuid &collection, bool on);
    void setWorkspace(const QUuid &link, const QUuid &workspace, bool on);
    void setFavourite(const QUuid &id, bool on);
    void setTags(const QUuid &id, const QStringList &tags);
    // Every tag in use with the number of links carrying it, by tag in name order.
    QList<std::pair<QString, int>> allTags() const;
    BookmarksSnapshot remove(const QSet<QUuid> &ids);

    std::optional<BookmarkCollection> collection(const QUuid &id) const;
    QUuid addCollection(const QString &name, const std::optional<QString> &symbol);
    bool renameCollection(const QUuid &id, const QString &name);
    void setCollectionSymbol(const QUuid &id, const std::optional<QString> &symbol);
    void moveCollections(const QList<int> &from, int to);
    BookmarksSnapshot deleteCollection(const QUuid &id);
    QString uniqueCollectionName(const QString &name) const;

    void applyPage(const QUuid &id, const std::optional<QString> &pageTitle, const std::optional<QString> &siteName,
                   bool hasPicture, bool hasIcon, const std::optional<QString> &pageKind, bool unreachable = false);
    // Marks a read link unread and hands it to the reader again (the user's Try Again on a
    // page that could not be reached). False when the link is gone or still being read.
    bool readAgain(const QUuid &id);

    QList<Bookmark> links(const std::optional<QUuid> &inCollection) const;
    QList<Bookmark> linksInWorkspace(const QUuid &workspace) const;

    // Puts back what one change took, measured between `before` and `after` (the lists just
    // before and just after it): removed links and collections return to their old places,
    // added ones go, and fields the change altered get their old values where they still
    // hold what the change left. Anything saved or edited since stays.
    void putBack(const BookmarksSnapshot &before, const BookmarksSnapshot &after);
    BookmarksSnapshot snapshot() const { return {m_links, m_collections}; }
    // Whether every link's sort keys, search text and place in name order are made ahead: a
    // few milliseconds a turn while the program is idle (the order on a worker), a moment
    // after loading and after each change, so the page's first sort by name or site and its
    // first keystroke find them made.
    bool isPrepared() const { return m_preparedAll; }

    // Link rules shared by the intake (what a web link is: WebLink::is).
    static QString linkKey(const QUrl &url);
    static std::optional<QUrl> webLink(const QString &text);
    static QStringList tags(const QString &text);

    // Stored form (also used by tests and the benchmark).
    static QByteArray encode(const QList<Bookmark> &links, const QList<BookmarkCollection> &collections,
                             const UnknownMembers &unknown = {});
    struct Decoded {
        QList<Bookmark> links;
        QList<BookmarkCollection> collections;
        int skipped = 0; // damaged records left out
        int cut = 0;     // records whose long texts were cut
        bool unreadable = false;
        UnknownMembers unknown; // members a newer version wrote, written back by save()
    };
    static Decoded decode(const QByteArray &data);
    static Decoded decode(const QJsonDocument &document);
    // The key the stored value was kept under before a save replaced it, if any.
    QString keptAsideKey() const { return m_records.keptAsideKey(); }
    // A stored link longer than this is no link a page could have.
    static constexpr int kLongestLink = 2 * 1024 * 1024;

Q_SIGNALS:
    void linksChanged();
    void collectionsChanged();

private:
    int indexOf(const QUuid &id) const;
    // Puts the link in the group of `member` (its collections or workspaces) or takes it out.
    void setMembership(const QUuid &linkId, QList<QUuid> Bookmark::*member, const QUuid &group, bool on);
    int collectionIndex(const QUuid &id) const;
    void putBackCollections(const BookmarksSnapshot &before, const BookmarksSnapshot &after);
    void load();
    void prepareSoon();
    void prepareSome();

    Defaults &m_defaults;
    QList<Bookmark> m_links;
    QList<BookmarkCollection> m_collections;
    DefaultsRecords m_records;
    // Encoded link objects by id, so a change re-encodes only what changed.
    mutable QHash<QUuid, std::pair<Bookmark, QByteArray>> m_encoded;
    QTimer *m_prepare = nullptr;
    qsizetype m_prepared = 0; // links of m_links made ready so far
    bool m_preparedAll = false;
    quint64 m_preparing = 0; // changes since loading, so a late answer for an earlier one is known
};
