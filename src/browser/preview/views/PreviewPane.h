#pragma once

#include "browser/preview/PlayerEngine.h"
#include "browser/preview/views/ArchiveViewMakers.h"
#include "browser/preview/views/PreviewPaneContent.h"
#include "browser/preview/views/RetroPreviewBoxes.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DirectoryModel;
class FolderPreview;
class PreviewMediaBar;
class PreviewPicture;
class PreviewPlayer;
class PreviewVideoSurface;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class RenameField;

// The side pane of a browser pane that describes what is picked in its folder view: one
// file or folder (its picture, name, kind and size, dates, place and buttons), several
// items (how many, their size together) or nothing. It follows the pane model's selection
// and reads only what the model already holds; the picture comes from the thumbnail
// loader. The host gives it its width. Main thread.
class PreviewPane : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // Shows items in the desktop's file manager; none: the button is disabled.
        std::function<void(const QStringList &paths)> reveal;
        std::function<bool()> canReveal;
        // Opens a sound or video for the pane's player; none: Qt Multimedia.
        PlayerEngine::Maker makeEngine;
        // The window's retro chrome; none: the pane keeps its modern look under any palette.
        RetroPreviewBoxes::Chrome chrome;
        // The palette in force; none: the theme's.
        std::function<ThemePalette()> palette;
    };

    PreviewPane(DirectoryModel *model, Hooks hooks, QWidget *parent = nullptr);

    const PreviewPaneContent &content() const { return m_content; }
    // The player of this pane, kept while the pane lives.
    PreviewPlayer *player() const { return m_player; }
    // The picked item's path when it is a sound or video the player can open; else empty.
    QString mediaPath() const { return m_mediaPath; }
    // Releases the shown file when it is `target` or lies inside it (a drive going away).
    void letGo(const QString &target);

    // The pieces, for tests and the accessibility checks.
    QPushButton *openButton() const { return m_open; }
    QPushButton *revealButton() const { return m_reveal; }
    QPushButton *renameButton() const { return m_rename; }
    QPushButton *copyNameButton() const { return m_copyName; }
    QLabel *emptyTitle() const { return m_emptyTitle; }
    QLabel *emptyDescription() const { return m_emptyDescription; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *kindLabel() const { return m_kind; }
    RenameField *renameField() const { return m_renameField; }
    // The media bar under the picture; shown while the player holds the picked item.
    PreviewMediaBar *mediaBar() const { return m_mediaBar; }
    // The video in place of the thumbnail; nullptr while the thumbnail shows.
    PreviewVideoSurface *videoSurface() const;
    // The retro look's boxes while the palette has a retro look; else nullptr.
    RetroPreviewBoxes *retroBoxes() const;
    // The page shown for one folder; nullptr while something else shows.
    FolderPreview *folderPreview() const;
    // What an archive holds, in place of its picture; nullptr for anything else.
    ArchiveItemView *archiveView() const { return m_archive; }
    // The value beside a date row's label ("Created", "Modified", "Added", "Where").
    QString rowValue(const QString &label) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void updateMedia();
    void showFile(const FileItem &item);
    void showFolder(const FileItem &item);
    void showRetro(const ThemePalette &palette);
    void updateRenaming();
    void dropArchive();

    QPointer<DirectoryModel> m_model;
    Hooks m_hooks;
    PreviewPaneContent m_content;
    PreviewPlayer *m_player = nullptr;
    QString m_mediaPath;
    PreviewMediaBar *m_mediaBar = nullptr;
    QPointer<RetroPreviewBoxes> m_retro;
    std::optional<RetroLook> m_retroLook;
    bool m_showsRetro = false;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_emptySymbol = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyDescription = nullptr;
    QScrollArea *m_scroll = nullptr;
    QScrollArea *m_folderScroll = nullptr;
    QPointer<FolderPreview> m_folder;
    PreviewPicture *m_picture = nullptr;
    QVBoxLayout *m_pictureBlock = nullptr;
    QPointer<ArchiveItemView> m_archive;
    QVBoxLayout *m_nameBlock = nullptr;
    QLabel *m_name = nullptr;
    RenameField *m_renameField = nullptr;
    QLabel *m_kind = nullptr;
    QList<QPair<QLabel *, QLabel *>> m_rows;
    QPushButton *m_open = nullptr;
    QPushButton *m_reveal = nullptr;
    QPushButton *m_rename = nullptr;
    QPushButton *m_copyName = nullptr;
};
