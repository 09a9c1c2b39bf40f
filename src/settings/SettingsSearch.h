#pragma once

#include "settings/SettingsNavigation.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The settings window's search: a table of searchable settings, each knowing its page and
// the heading it sits under. Each page registers the rows of its own settings at start-up
// (registerEntries), so the table holds what the window can show.
namespace SettingsSearch {

struct Entry {
    QString title;
    SettingsPage page = SettingsPage::general;
    std::optional<QString> group; // the heading on the page, as the page shows it
    QString words;                // extra search words, separated by spaces
    friend bool operator==(const Entry &, const Entry &) = default;
    // "Drop Shelf › The Drop Shelf".
    QString location() const;
};

// Adds a page's rows; they are built afresh on every search (their texts may change).
void registerEntries(SettingsPage page, std::function<QList<Entry>()> entries);
QList<Entry> entries();
// The entries whose text holds every word of the query (case and accents ignored), those
// whose title alone holds every word first; empty for a query without words.
QList<Entry> results(const QString &query, const QList<Entry> &among);
QList<Entry> results(const QString &query);

}
