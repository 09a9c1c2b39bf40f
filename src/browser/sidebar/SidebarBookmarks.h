#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;
class QUndoStack;

// What the sidebar's Bookmarks section reads of the saved links and asks of them. The
// bookmarks feature fills these in when it starts; while `summary` is unset the section
// shows the empty store and its commands are disabled. Main thread only.
struct SidebarBookmarks {
    struct Collection {
        QUuid id;
        QString name;
        QString symbol; // never empty: "rectangle.stack" when the collection has none
        int count = 0;
        bool operator==(const Collection &) const = default;
    };
    struct Tag {
        QString name;
        int count = 0;
        bool operator==(const Tag &) const = default;
    };
    struct Summary {
        int all = 0;
        int unsorted = 0;
        int favourites = 0;
        QList<Collection> collections; // stored order
        QList<Tag> tags;               // by tag, in the localised order
    };
    // What a collection's deletion takes with it.
    struct Contents {
        int links = 0;
        bool alsoElsewhere = false; // one of them is in another collection or a workspace
    };

    std::function<Summary()> summary;
    // Calls `changed` after every change of the links or collections, until `context` goes.
    std::function<void(QObject *context, std::function<void()> changed)> watch;
    std::function<void(const QList<int> &from, int to)> moveCollections;
    // Opens the editor of a collection's name and symbol.
    std::function<void(const QUuid &collection)> nameCollection;
    std::function<Contents(const QUuid &collection)> contents;
    // Deletes a collection and its links, with Undo on `undo` and a toast.
    std::function<void(const QUuid &collection, QUndoStack *undo)> deleteCollection;
    // Saves a web link (into a collection when given), with its toast and Undo.
    std::function<void(const QUrl &link, const std::optional<QUuid> &collection, QUndoStack *undo)> saveLink;

    static SidebarBookmarks &shared();
};
