#pragma once

#include "browser/preview/views/FolderPreview.h"
#include "browser/preview/views/PreviewPaneContent.h"
#include "settings/ThemePalette.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DirectoryModel;
class PreviewMediaBar;
class PreviewPicture;
class PreviewPlayer;
class QAbstractButton;
class QLabel;
class QVBoxLayout;

// The preview pane's content under a palette with an retroLook look: a box of tasks for the
// picked file or folder and a box of its details, in the window's retro chrome, over the
// look's pane gradient. Made anew from the model, the palette and the pane's player on
// every change; it holds no state. Main thread.
class RetroPreviewBoxes : public QWidget {
    Q_OBJECT
public:
    // The window's chrome: a titled box around `body`, and one task line of a box.
    struct Chrome {
        std::function<QWidget *(const QString &title, const RetroLook &look, QWidget *body, QWidget *parent)> taskPane;
        std::function<QAbstractButton *(const QString &title, const QString &symbol, const RetroLook &look,
                                        QWidget *parent)>
            taskLink;
        explicit operator bool() const { return taskPane && taskLink; }
    };

    RetroPreviewBoxes(DirectoryModel *model, const PreviewPaneContent &content, PreviewPlayer *player,
                      const ThemePalette &palette, const Chrome &chrome, const FolderPreview::Hooks &reveal,
                      QWidget *parent = nullptr);

    const PreviewPaneContent &content() const { return m_content; }
    // What shows, for tests and the accessibility checks.
    const QStringList &boxTitles() const { return m_titles; }
    const QList<QAbstractButton *> &tasks() const { return m_tasks; }
    QString detailsText() const;
    PreviewPicture *picture() const { return m_picture; }
    PreviewMediaBar *mediaBar() const { return m_mediaBar; }
    FolderPreview *folderPreview() const { return m_folder; }
    QString rowValue(const QString &label) const;

private:
    void addBox(QVBoxLayout *column, const QString &title, QWidget *body);
    QWidget *taskBox(const FileItem &item);
    QWidget *fileDetails(const FileItem &item);
    void updateMedia();

    QPointer<DirectoryModel> m_model;
    PreviewPaneContent m_content;
    QPointer<PreviewPlayer> m_player;
    ThemePalette m_palette;
    RetroLook m_look;
    Chrome m_chrome;
    FolderPreview::Hooks m_reveal;
    QStringList m_titles;
    QList<QAbstractButton *> m_tasks;
    QLabel *m_details = nullptr;
    PreviewPicture *m_picture = nullptr;
    PreviewMediaBar *m_mediaBar = nullptr;
    FolderPreview *m_folder = nullptr;
    QList<QPair<QLabel *, QLabel *>> m_rows;
};
