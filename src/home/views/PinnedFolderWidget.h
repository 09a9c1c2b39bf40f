#pragma once

#include "home/WidgetReadings.h"

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class WidgetPickFolder;
class WidgetPlainButton;

// The Pinned Folder widget: the 4 newest items of the picked folder as two rows of two
// tiles and a line with the folder's name and item count; a click opens the folder. Without
// a folder, or with one that is gone, it shows the folder-picking state; while the folder
// is being read, nothing. Read off the main thread each time the widget comes on screen
// and when the picked folder changes.
class PinnedFolderWidget : public QWidget {
    Q_OBJECT
public:
    PinnedFolderWidget(std::function<bool()> editing, std::function<void()> pick,
                       std::function<void(const QString &)> open, QWidget *parent = nullptr);

    void setFolder(const std::optional<QString> &path, const std::optional<QByteArray> &bookmark);

    std::optional<QString> folder() const { return m_folder; }
    QList<WidgetFile> newest() const { return m_newest; }
    int count() const { return m_count; }
    bool gone() const { return m_gone; }
    QString lineText() const;
    WidgetPickFolder *pickState() const { return m_pick; }
    WidgetPlainButton *folderButton() const { return m_button; }

Q_SIGNALS:
    void folderRead();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void read();
    void rebuild();

    std::function<bool()> m_editing;
    std::function<void()> m_pickAction;
    std::function<void(const QString &)> m_open;
    std::optional<QString> m_path;
    std::optional<QByteArray> m_bookmark;
    std::optional<QString> m_folder;
    QList<WidgetFile> m_newest;
    int m_count = 0;
    bool m_gone = false;
    int m_reading = 0;
    QWidget *m_content = nullptr;
    WidgetPickFolder *m_pick = nullptr;
    WidgetPlainButton *m_button = nullptr;
};
