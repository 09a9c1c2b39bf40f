#pragma once

#include "settings/AccessCheckReport.h"
#include "settings/AppTheme.h"
#include "settings/AppearanceChoice.h"
#include "settings/ClickSound.h"
#include "settings/FolderStyle.h"
#include "settings/IconSize.h"
#include "settings/MarkdownOpener.h"
#include "settings/MotionStyle.h"
#include "settings/OpenInAdded.h"
#include "settings/PaneArrangement.h"
#include "settings/PathQuoting.h"
#include "settings/ShelfShortcut.h"
#include "settings/SidebarSize.h"
#include "settings/SidebarTool.h"
#include "settings/ViewMode.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <optional>

class Defaults;

// Divider positions per pane arrangement: an arrangement's raw text to its fractions.
using PaneSplits = QMap<QString, QList<double>>;

// The settings, one row each, in the order the store reads them:
//   X(type, property, Property, "stored key", codec, value when absent or unreadable, writes)
// `codec` names the stored form (AppSettings.cpp); `writes` says what set<Property>() does:
//   onChange  writes the key only when the value changed;
//   always    writes it on every call, also when the value is unchanged;
//   none      no such setter: a named operation below, or another feature through
//             defaults() (or store()), persists the key.
// From each row come: the getter property(), set<Property>InMemory() (compares, assigns and
// emits <property>Changed() on a real change; writes nothing), the signal
// <property>Changed(), the Key value Key::<property>, and for onChange and always rows the
// persisting setter set<Property>().
#define QUENDO_APP_SETTINGS(X)                                                                                        \
    X(IconSize, iconSize, IconSize, "iconSize", EnumCodec<IconSize>, IconSize::medium, onChange)                     \
    X(IconSize, listSize, ListSize, "listSize", AtLeastSmallCodec, IconSize::small, onChange)                        \
    X(PathQuoting, copyPathQuoting, CopyPathQuoting, "copyPathQuoting", EnumCodec<PathQuoting>, PathQuoting::none,   \
      onChange)                                                                                                      \
    X(bool, fitsNameColumn, FitsNameColumn, "fitsNameColumn", BoolCodec, false, onChange)                            \
    X(MarkdownOpener, markdownOpener, MarkdownOpener, "markdownOpener", OpenerCodec, MarkdownOpener(), onChange)     \
    X(SidebarSize, sidebarSize, SidebarSize, "sidebarSize", EnumCodec<SidebarSize>, SidebarSize::system, onChange)   \
    X(MotionStyle, motion, Motion, "motionStyle", EnumCodec<MotionStyle>, MotionStyle::quiet, always)                \
    X(ClickSound, clickSound, ClickSound, "clickSound", EnumCodec<ClickSound>, ClickSound::off, onChange)            \
    X(double, clickVolume, ClickVolume, "clickVolume", VolumeCodec, 0.6, always)                                     \
    X(std::optional<ShelfShortcut>, linkShortcut, LinkShortcut, "linkShortcut", LinkShortcutCodec,                   \
      ShelfShortcut::defaultLink(), none)                                                                            \
    X(ViewMode, viewMode, ViewMode, "viewMode", EnumCodec<ViewMode>, ViewMode::icons, onChange)                      \
    X(bool, welcomeFinished, WelcomeFinished, "welcomeFinished", BoolCodec, false, none)                             \
    X(bool, welcomeTourSeen, WelcomeTourSeen, "welcomeTourSeen", BoolCodec, false, none)                             \
    X(bool, resumeAccessCheck, ResumeAccessCheck, "resumeAccessCheck", BoolCodec, false, always)                     \
    X(bool, openedAccessSettings, OpenedAccessSettings, "openedAccessSettings", BoolCodec, false, none)              \
    X(std::optional<AccessCheck::Report>, lastAccessCheck, LastAccessCheck, "lastAccessCheck", ReportCodec,          \
      std::nullopt, always)                                                                                          \
    X(bool, showsInsights, ShowsInsights, "showsInsights", BoolCodec, true, always)                                  \
    X(bool, showsWorkspaceRecent, ShowsWorkspaceRecent, "workspaceShowsChangedLately", BoolCodec, true, always)      \
    X(bool, opensOnHome, OpensOnHome, "opensOnHome", BoolCodec, true, always)                                        \
    X(bool, workspaceDocumentsAsTiles, WorkspaceDocumentsAsTiles, "workspaceDocumentsAsTiles", BoolCodec, true,      \
      always)                                                                                                        \
    X(bool, workspaceLinksAsTiles, WorkspaceLinksAsTiles, "workspaceLinksAsTiles", BoolCodec, true, always)          \
    X(IconSize, workspaceFolderSize, WorkspaceFolderSize, "workspaceFolderSize", AtLeastSmallCodec, IconSize::medium, \
      always)                                                                                                        \
    X(bool, workspaceTilesAsCards, WorkspaceTilesAsCards, "workspaceTilesAsCards", BoolCodec, true, always)          \
    X(bool, showsArchivedWorkspaces, ShowsArchivedWorkspaces, "sidebarShowsArchivedWorkspaces", BoolCodec, false,    \
      always)                                                                                                        \
    X(std::optional<QUuid>, sampleWorkspaceID, SampleWorkspaceID, "sampleWorkspace", UuidCodec, std::nullopt, always) \
    X(bool, peekShowsInfo, PeekShowsInfo, "peekShowsInfo", BoolCodec, true, always)                                  \
    X(AppTheme, theme, Theme, "theme", EnumCodec<AppTheme>, AppTheme::modern, always)                                \
    X(bool, dualPane, DualPane, "dualPane", BoolCodec, false, none)                                                  \
    X(QStringList, paneFolders, PaneFolders, "paneFolders", TextListCodec, QStringList(), none)                      \
    X(PaneArrangement, paneArrangement, PaneArrangement, "paneArrangement", EnumCodec<PaneArrangement>,              \
      (m_dualPane ? PaneArrangement::sideBySide : PaneArrangement::one), none)                                       \
    X(PaneArrangement, paneLastMulti, PaneLastMulti, "paneLastMulti", LastMultiCodec, PaneArrangement::sideBySide,    \
      none)                                                                                                          \
    X(PaneSplits, paneSplits, PaneSplits, "paneSplits", SplitsCodec, PaneSplits(), none)                             \
    X(std::optional<QString>, openInTerminal, OpenInTerminal, "openInTerminal", OptionalTextCodec, std::nullopt,     \
      none)                                                                                                          \
    X(std::optional<QString>, openInEditor, OpenInEditor, "openInEditor", OptionalTextCodec, std::nullopt, none)     \
    X(QList<OpenIn::Added>, openInAdded, OpenInAdded, "openInAdded", OpenInListCodec, QList<OpenIn::Added>(), none)  \
    X(ShelfShortcut, shelfShortcut, ShelfShortcut, "shelfShortcut", ShelfShortcutCodec, ShelfShortcut::defaultShelf(), \
      none)                                                                                                          \
    X(bool, shelfAtNotch, ShelfAtNotch, "shelfAtNotch", BoolCodec, true, always)                                     \
    X(bool, shelfOnHover, ShelfOnHover, "shelfOnHover", BoolCodec, true, always)                                     \
    X(bool, showsTrayIcon, ShowsTrayIcon, "showsMenuBarIcon", BoolCodec, true, always)                         \
    X(bool, shelfEnabled, ShelfEnabled, "shelfEnabled", BoolCodec, true, always)                                     \
    X(AppearanceChoice, appearance, Appearance, "appearance", EnumCodec<AppearanceChoice>, AppearanceChoice::system,  \
      always)                                                                                                        \
    X(std::optional<QString>, downloadsFolder, DownloadsFolder, "downloadsFolder", OptionalTextCodec, std::nullopt,  \
      none)                                                                                                          \
    X(QSet<QString>, foldedSidebarSections, FoldedSidebarSections, "foldedSidebarSections", TextSetCodec,            \
      QSet<QString>(), none)                                                                                         \
    X(FolderStyle, folderStyle, FolderStyle, "folderStyle", EnumCodec<FolderStyle>, FolderStyle::glass, always)      \
    X(std::optional<quint32>, folderColour, FolderColour, "folderColour", ColourCodec, std::nullopt, always)         \
    X(std::optional<quint32>, accentColour, AccentColour, "accentColour", ColourCodec, std::nullopt, always)         \
    X(bool, soundEffects, SoundEffects, "soundEffects", BoolCodec, true, always)                                     \
    X(bool, trashWithDeleteKey, TrashWithDeleteKey, "trashWithDeleteKey", BoolCodec, false, always)                  \
    X(bool, commanderKeys, CommanderKeys, "commanderKeys", BoolCodec, false, always)                                 \
    X(QSet<QString>, hiddenLocations, HiddenLocations, "hiddenSidebarLocations", TextSetCodec, QSet<QString>(), none) \
    X(QSet<QString>, hiddenTools, HiddenTools, "hiddenSidebarTools", TextSetCodec, QSet<QString>(), none)

#define QUENDO_SETTING_KEY(Type, name, Name, storedKey, Codec, fallback, writes) name,
#define QUENDO_SETTING_SIGNAL(Type, name, Name, storedKey, Codec, fallback, writes) void name##Changed();
#define QUENDO_SETTING_ACCESSORS(Type, name, Name, storedKey, Codec, fallback, writes)                               \
    const Type &name() const { return m_##name; }                                                                    \
    bool set##Name##InMemory(const Type &value);
#define QUENDO_SETTING_PERSISTING_onChange(Type, Name) void set##Name(const Type &value);
#define QUENDO_SETTING_PERSISTING_always(Type, Name) void set##Name(const Type &value);
#define QUENDO_SETTING_PERSISTING_none(Type, Name)
#define QUENDO_SETTING_PERSISTING(Type, name, Name, storedKey, Codec, fallback, writes)                              \
    QUENDO_SETTING_PERSISTING_##writes(Type, Name)
#define QUENDO_SETTING_MEMBER(Type, name, Name, storedKey, Codec, fallback, writes) Type m_##name{};

// The program's one settings object over the user-defaults store. It reads every setting once
// when it is made (with the defaults and normalising rules of the table above) and writes a
// setting back only through its persisting setters, its named operations or store(); it never
// rereads the store. Views connect to the <property>Changed() signals. Main thread only.
class AppSettings : public QObject {
    Q_OBJECT
public:
    enum class Key { QUENDO_APP_SETTINGS(QUENDO_SETTING_KEY) };

    // The one instance, made from Defaults::shared() on first use.
    static AppSettings &shared();

    // Reads every key of `defaults` (which must outlive the settings), then folds the
    // sidebar's "Locations" once per store.
    explicit AppSettings(Defaults &defaults, QObject *parent = nullptr);
    ~AppSettings() override;

    // The store every write goes to. Features that persist a setting themselves (the hot
    // keys, "paneSplits", "openInTerminal", "openInEditor") set it in memory and then write
    // through here, or call store().
    Defaults &defaults() const { return *m_defaults; }
    // The key a stored value read only in part was kept under before it was written again
    // (DefaultsRecords::keepAside); empty while it was not.
    QString keptAsideKey(const QString &storedKey) const { return m_keptAside.value(storedKey); }

    // Writes the held value of one setting under its key, in its stored form.
    void store(Key key);

    QUENDO_APP_SETTINGS(QUENDO_SETTING_ACCESSORS)
    QUENDO_APP_SETTINGS(QUENDO_SETTING_PERSISTING)

    // --- The welcome gate ---
    // The welcome counts as done when welcomeFinished is true and resumeAccessCheck false.
    bool isWelcomeDone() const { return m_welcomeFinished && !m_resumeAccessCheck; }
    // Runs `action` once, the first time the welcome is done: at once when it is done now,
    // else on a later turn of the event loop after the change that finished it. Nothing runs
    // when the settings are destroyed first.
    void whenWelcomeDone(std::function<void()> action);
    // Marks the welcome finished and clears the access-check flags; writes all three.
    void finishWelcome();
    // Writes "openedAccessSettings" true the first time only.
    void noteAccessSettingsOpened();

    // --- Sidebar sets ---
    // Folds (expanded false) or unfolds a section by its title; writes only on a change.
    void setSidebarSection(const QString &title, bool expanded);
    bool isSidebarSectionFolded(const QString &title) const { return m_foldedSidebarSections.contains(title); }
    // Hides or shows a location by its standardised path; with no path and hidden false,
    // shows every location. Writes only on a change.
    void setLocationHidden(const std::optional<QString> &path, bool hidden);
    // The same for a sidebar tool; with no tool and hidden false, shows every tool.
    void setToolHidden(std::optional<SidebarTool> tool, bool hidden);
    bool isToolHidden(SidebarTool tool) const { return m_hiddenTools.contains(SidebarTools::rawValue(tool)); }
    // The locations not hidden, in their order; the very list given when nothing is hidden.
    // `Location` is any type with a `url` member (the sidebar's SidebarLocation).
    template <typename Location>
    QList<Location> visibleLocations(const QList<Location> &locations) const
    {
        if (m_hiddenLocations.isEmpty())
            return locations;
        QList<Location> visible;
        for (const Location &location : locations) {
            if (!m_hiddenLocations.contains(standardisedPath(location.url)))
                visible.append(location);
        }
        return visible;
    }

    // --- Structured settings ---
    // Adds an application to Open In (replacing an entry of the same identifier) at the end.
    void addOpenInApp(const QString &bundleID, OpenIn::Role role);
    void removeOpenInApp(const QString &bundleID);
    void saveOpenInAdded();
    // Sets dualPane and paneFolders (the folders' paths, in order) and writes both.
    void setDualPane(bool on, const QList<QUrl> &folders);
    // Sets the arrangement and the last multi-pane arrangement, writes both, then
    // setDualPane(arrangement is not one, folders).
    void setPaneArrangement(PaneArrangement arrangement, PaneArrangement lastMulti, const QList<QUrl> &folders);
    // The chosen Downloads folder; none, or the user's standard Downloads folder in any
    // spelling, means the standard one and removes the key.
    void setDownloadsFolder(const std::optional<QUrl> &folder);

    // A file URL's path with "." and ".." resolved and no trailing slash.
    static QString standardisedPath(const QUrl &url);

    // --- The settings file itself ---
    // What a window tells the user about the settings file, each empty when all is well:
    // this start began with default settings because the file could not be read (once per
    // run: see noteDamageTold), and changes cannot be saved now (while that lasts).
    struct FileNotice {
        QString startedWithDefaults;
        QString cannotSave;
        bool operator==(const FileNotice &) const = default;
    };
    FileNotice fileNotice() const;
    // The start with default settings was told in a window; no other window tells it again.
    void noteDamageTold();
    // While changes cannot be saved: what a toast confirming a kept change says instead of
    // confirming it (shown in the error look); none while they are saved.
    std::optional<QString> unsavedWarning() const;

Q_SIGNALS:
    QUENDO_APP_SETTINGS(QUENDO_SETTING_SIGNAL)
    // fileNotice() changed.
    void fileNoticeChanged();

private:
    template <typename Codec, typename T, typename Fallback>
    void readSetting(const QString &key, T &member, Fallback fallback);
    template <typename T>
    bool assign(T &member, const T &value, void (AppSettings::*changed)());
    // Keeps the raw stored value of a key that was read in part aside, once, before the
    // first write that would drop it.
    void setAsideBeforeWrite(const QString &key);

    // The process-wide drawing values follow the shared settings' folder style, folder
    // colour and accent colour before views hear of the change.
    template <typename T>
    void updateDrawingValue(Key, const T &)
    {
    }
    void updateDrawingValue(Key key, const FolderStyle &style);
    void updateDrawingValue(Key key, const std::optional<quint32> &colour);

    Defaults *m_defaults;
    QHash<QString, QVariant> m_setAside;
    QHash<QString, QString> m_keptAside; // stored key → the key its damaged value was kept under
    bool m_damageTold = false;
    QUENDO_APP_SETTINGS(QUENDO_SETTING_MEMBER)
};
