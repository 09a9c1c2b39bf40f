#pragma once

#include "platform/DefaultsRecords.h"
#include "settings/PaneArrangement.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

class Defaults;
class Panes;

// A named snapshot of a window's arrangement, pane folders (paths, pane 0 first) and
// divider positions (absent: keep the window's own).
struct SavedLayout {
    QUuid id;
    QString name;
    PaneArrangement arrangement = PaneArrangement::one;
    QStringList folders;
    std::optional<QList<double>> splits;

    bool operator==(const SavedLayout &) const = default;

    // The display names of the pane folders joined with " · ".
    QString folderSummary() const;
};

// The app-wide list of saved layouts, stored as a JSON array under "savedLayouts", newest
// last. A damaged record, or one of a newer version, is skipped (and logged) instead of
// emptying the list, and written back unchanged by every save; fields a newer version added
// to a readable record are written back too. A stored value that is not a list at all (or a
// name cut for length) is kept aside under a key of its own before the first save.
// Main thread only.
class SavedLayouts : public QObject {
    Q_OBJECT
public:
    static SavedLayouts &shared();
    explicit SavedLayouts(Defaults &defaults, QObject *parent = nullptr);

    const QList<SavedLayout> &all() const { return m_all; }
    void setAll(const QList<SavedLayout> &all);

    // Saves a new layout: the name trimmed (empty: nextName()), the first pane-count folder
    // paths, the fractions made valid (when given). Returns it.
    SavedLayout saveCurrent(const QString &name, PaneArrangement arrangement, const QList<QUrl> &folders,
                            const std::optional<QList<double>> &fractions = std::nullopt);
    // The same for a window's panes as they are: their arrangement, folders (by their exact
    // bytes) and dividers.
    SavedLayout saveCurrent(const QString &name, const Panes &panes);
    // A blank name changes nothing.
    void rename(const QUuid &id, const QString &name);
    void remove(const QUuid &id);
    // "Layout", else the first free "Layout 2", "Layout 3", …
    QString nextName() const;
    void save();
    // Where the stored value was kept before a save replaced it; empty: nowhere.
    QString keptAsideKey() const { return m_records.keptAsideKey(); }

    static inline const QString kKey = QStringLiteral("savedLayouts");

Q_SIGNALS:
    void allChanged();

private:
    void load();
    SavedLayout saveFolders(const QString &name, PaneArrangement arrangement, const QStringList &folders,
                            const std::optional<QList<double>> &fractions);

    Defaults &m_defaults;
    DefaultsRecords m_records;
    QList<SavedLayout> m_all;
    QJsonArray m_unreadable; // entries that could not be read, kept for the next save
};
