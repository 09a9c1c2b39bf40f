#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// One reading of one folder for the sidebar's glance: its files, newest first (added to the
// folder, else changed), and how many subfolders sit beside them.
struct FolderGlance {
    struct File {
        QString path;
        QString name;
        QDateTime date; // invalid: not known (sorts last)
        bool operator==(const File &) const = default;
    };

    QList<File> files;
    int folderCount = 0;
    bool operator==(const FolderGlance &) const = default;

    static constexpr int kShown = 12;       // files listed without a filter
    static constexpr int kShownFiltered = 100;

    // Lists the folder (hidden entries left out); none when it cannot be listed. Blocking.
    static std::optional<FolderGlance> read(const QString &folder);
    // The files shown for a filter: the newest kShown without one, else the first
    // kShownFiltered whose names hold the text, case and accents aside.
    QList<File> matching(const QString &filter) const;
    // The glance order: later date first, then names as a file browser orders them.
    static void sort(QList<File> &files);
};

// The program's last reading of each glanced folder, kept 30 seconds so that moving the
// pointer over the sidebar does not list a folder again and again. Readings run on a
// worker and are stored on the main thread. Main thread only.
class FolderGlances : public QObject {
    Q_OBJECT
public:
    static FolderGlances &shared();
    static constexpr double kKeptSeconds = 30;
    static constexpr int kPruneAbove = 40;

    using Done = std::function<void(const std::optional<FolderGlance> &)>;
    // The folder's glance: at once when read less than 30 s ago, else after a reading.
    // `done` runs on the main thread unless `context` is gone by then.
    void glance(const QString &folder, QObject *context, Done done);
    int keptCount() const { return int(m_kept.size()); }

private:
    struct Kept {
        std::optional<FolderGlance> glance;
        double at = 0; // monotonic seconds
    };
    void store(const QString &key, const std::optional<FolderGlance> &glance);
    QHash<QString, Kept> m_kept;
};

// When the glance panel of a sidebar favourite opens, switches and closes, from where the
// pointer is: it opens after the pointer rests 0.5 s on a row, closes 0.3 s after the
// pointer left both rows and panel, switches at once while open, and stays while the user
// works in it. Timers run on the shared clock. Main thread only.
class FavoriteGlanceHover : public QObject {
    Q_OBJECT
public:
    explicit FavoriteGlanceHover(QObject *parent = nullptr);
    ~FavoriteGlanceHover() override;

    std::optional<QUuid> shown() const { return m_shown; }
    void rowHover(const QUuid &favourite, bool inside);
    void setOverPanel(bool over);
    void reconsider();
    void hold();
    void dismiss();

    double opensAfter = 0.5;
    double closesAfter = 0.3;
    // Whether a panel may open now: the program is active and no mouse button is down.
    std::function<bool()> mayOpen;

Q_SIGNALS:
    void shownChanged();

private:
    void setShown(const std::optional<QUuid> &shown);
    void cancelChange();

    std::optional<QUuid> m_shown;
    std::optional<QUuid> m_overRow;
    bool m_overPanel = false;
    bool m_held = false;
    quint64 m_change = 0;
};
