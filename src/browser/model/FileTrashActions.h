#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class DirectoryModel;

// The question asked before anything in the Trash is deleted for good.
struct TrashQuestion {
    enum class Kind : quint8 { deleteItems, emptyTrash };
    QUuid id;
    Kind kind = Kind::deleteItems;
    QStringList paths; // deleteItems: the items, as shown; emptyTrash: the trash's files folder
    int count = 0;     // emptyTrash: how many items the Trash holds

    // "Delete “a” permanently?", "Delete 3 items permanently?", "Empty the Trash?"
    QString title() const;
    // "You can't undo this.", "All 3 items in the Trash will be deleted permanently. You can't undo this."
    QString message() const;
    // The button that deletes: "Delete" or "Empty Trash".
    QString confirmTitle() const;
    friend bool operator==(const TrashQuestion &, const TrashQuestion &) = default;
};

// Put Back whose folder is gone: asked whether to make the folder again or choose another
// place for the items. Or Put Back whose place is taken by something else: asked whether to
// put the items back beside it under a numbered name, or choose another place.
struct PutBackQuestion {
    QUuid id;
    QStringList items;   // in the Trash
    QString folder;      // where the first came from, no longer there (or where it would go)
    bool taken = false;  // the items' places are taken, their folders are there
    QString name;        // with `taken`: the first item's name where it came from
    // "The folder “Drafts” is gone", "Something else is where “d1.txt” would go"
    QString title() const;
    // "“d1.txt” came from “~/Documents/Drafts”, which no longer exists. …"
    QString message(const QString &home) const;
    friend bool operator==(const PutBackQuestion &, const PutBackQuestion &) = default;
};

// The Trash shown as a folder in a pane: Put Back and Delete Permanently of its items and
// Empty Trash, each deletion only after its question (read by the pane's sheets) and on a
// worker with the pane's strip. A Move to Trash of items already in the Trash is asked as
// Delete Permanently instead. One per pane, a child of its model, made on first use
// (`of`). Main thread.
class FileTrashActions : public QObject {
    Q_OBJECT
public:
    static FileTrashActions *of(DirectoryModel *pane);

    // True when `folder` is a trash's files folder or lies inside one. Read from the path.
    static bool isInTrash(const QString &folder);
    // True when the pane shows a trash's files folder or a folder inside one: no new items
    // are made there (New Folder, Paste, Duplicate, Tidy, aliases).
    static bool showsTrash(const DirectoryModel &pane);
    // True when every path is an item of a trash's files folder itself (one with its info).
    static bool canPutBack(const QSet<QString> &paths);

    // Puts the items back where they came from, as one action with Undo ("Put Back"; Undo
    // moves them to the Trash again). Items whose place is taken or whose folder is gone
    // stay, and the pane asks what to do (homeQuestion).
    void putBack(const QStringList &paths);
    // Makes the gone folders again, then puts the items back (an answer to homeQuestion).
    void putBackRemakingFolders(const QStringList &paths);
    // Moves the items out of the Trash into `folder` instead, with Undo as Put Back.
    void putBackInto(const QStringList &paths, const QString &folder);
    // Puts the items back into the folders they came from under the first free numbered
    // name ("d1 2.txt"), beside what took their place (an answer to homeQuestion).
    void putBackKeepingBoth(const QStringList &paths);
    const std::optional<PutBackQuestion> &homeQuestion() const { return m_homeQuestion; }
    void setHomeQuestion(const std::optional<PutBackQuestion> &question);

    // Asks, then deletes the items of a trash for good (others are left out).
    void askToDelete(const QStringList &paths);
    // Asks, then deletes the items for good wherever they are (Shift+Delete); the home
    // and the desktop's own folders are left out.
    void askToDeleteForGood(const QStringList &paths);
    // Asks, then empties the Trash the pane shows (nothing when it shows none, or it is empty).
    void askToEmpty();
    bool canEmpty() const;

    const std::optional<TrashQuestion> &question() const { return m_question; }
    // The answer to the question `id`: true deletes, false leaves everything.
    void answer(const QUuid &id, bool confirmed);

Q_SIGNALS:
    void questionChanged();

private:
    explicit FileTrashActions(DirectoryModel *pane);
    void setQuestion(const std::optional<TrashQuestion> &question);
    void erase(const TrashQuestion &question);
    // Runs `place` (the items' destinations, or why not) on a worker and registers the items
    // put back as one Put Back.
    void putBackBy(const QStringList &items, bool remakeFolders, const QString &into, bool keepBoth = false);

    QPointer<DirectoryModel> m_pane;
    std::optional<TrashQuestion> m_question;
    std::optional<PutBackQuestion> m_homeQuestion;
};
