#pragma once

#include "browser/search/QuickSwitchSection.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class ClockTimer;
class Defaults;

// The quick switcher's state and keys: the query, the highlight, the chip, the places and
// files found for the query (each search starts after the text rested 0.15 s or 0.2 s; the
// answer of a replaced text is dropped), the recent searches, and everything derived from
// them on each read (sections, counts, texts). The panel (views/QuickSwitcherView) draws it
// and hands it key presses; opening a result is the window's (openRequested).
// Made afresh each time the switcher shows. Main thread only.
class QuickSwitcherModel : public QObject {
    Q_OBJECT
public:
    using Item = QuickSwitchItem;
    using Chip = QuickSwitchItem::Chip;
    using Done = std::function<void(const QList<Item> &)>;

    // What the switcher offers, read when it is made.
    struct Inputs {
        QList<StoreLookups::WorkspaceInfo> workspaces;
        QList<QString> descriptions; // by workspace position
        std::optional<QUuid> current;
        QStringList recentFolders;
        QStringList favourites; // the sidebar's places, for ranking found folders
        QString home;
    };
    // Where its lists come from. A search answers through `done` later (or never when it
    // was overtaken); the model ignores an answer for a text that is no longer typed.
    struct Sources {
        std::function<QList<StoreLookups::LinkInfo>()> links;
        std::function<QList<SavedLayout>()> layouts;
        // The window's pages offered by name (those the program has).
        std::function<QList<QuickSwitch::PageInfo>()> pages;
        // Folders by name, ranked, at most 8, leaving out `offered` (standardized paths).
        std::function<void(const QString &text, const QSet<QString> &offered, const Inputs &inputs, Done done)> findPlaces;
        // Files by name (or inside), at most 40, with snippets and categories.
        std::function<void(const QString &text, Done done)> findFiles;
    };

    enum class Key : quint8 { left, right, up, down, enter, tab, space, escape, y, other };
    struct KeyPress {
        Key key = Key::other;
        bool shift = false;
        bool alt = false;      // Option
        bool control = false;  // Command
        bool meta = false;     // Control
        QString text;
        bool fieldHasFocus = true;
        bool composing = false; // an input method is composing in the field
    };

    static constexpr double kPlacePause = 0.15;
    static constexpr double kFilePause = 0.2;

    QuickSwitcherModel(Inputs inputs, Sources sources, Defaults &defaults, QObject *parent = nullptr);
    ~QuickSwitcherModel() override;

    // ---- State
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    int selected() const { return m_selected; }
    void setSelected(int position);
    Chip chip() const { return m_chip; }
    // A chip was picked (by a click): it shows and the first result is highlighted.
    void pickChip(Chip chip);
    const QList<Item> &places() const { return m_places; }
    const QList<Item> &files() const { return m_files; }
    QString filesFor() const { return m_filesFor; }
    const QList<RecentSearches::Entry> &recentSearches() const { return m_recentSearches; }
    bool arrowed() const { return m_arrowed; }

    // ---- Derived on every read
    QString trimmedQuery() const;
    QuickSwitch::WorkspaceRows workspaceRows() const;
    QList<QuickSwitchSection> sections() const;
    QList<QuickSwitchSection> sections(const QuickSwitch::WorkspaceRows &rows) const;
    std::optional<int> shownIndex(const QList<QuickSwitchSection> &sections) const;
    std::optional<Item> highlighted() const;
    int chipCount(Chip chip) const;
    int chipCount(Chip chip, const QuickSwitch::WorkspaceRows &rows) const;
    QString emptyText() const;
    QString resultStatus() const;

    // ---- Actions
    // The panel came on screen: the recent searches are read.
    void appear();
    // Answers whether the key was used; the field takes keys that were not.
    bool handleKey(const KeyPress &press);
    // A click on a row, card or tile.
    void choose(const Item &item);
    void rememberSearch();
    void clearRecentSearches();
    void clearQuery();

Q_SIGNALS:
    void changed();
    void openRequested(const QuickSwitchItem &item, QuickSwitchAction action);
    void closeRequested();
    // Typing while the field had no focus: it takes the focus back.
    void focusWanted();

private:
    void queryChanged();
    void startPlaces();
    void startFiles();
    void moveHighlight(QuickSwitch::Direction direction, const QList<QuickSwitchSection> &sections);
    void open(const Item &item, QuickSwitchAction action);

    Inputs m_inputs;
    Sources m_sources;
    Defaults &m_defaults;
    QString m_query;
    int m_selected = 0;
    QList<Item> m_places;
    QList<Item> m_files;
    QString m_filesFor;
    Chip m_chip = Chip::all;
    QList<RecentSearches::Entry> m_recentSearches;
    bool m_arrowed = false;
    ClockTimer *m_placeTimer;
    ClockTimer *m_fileTimer;
};
