#pragma once

#include "home/WidgetReadings.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class WidgetPickFolder;

// The Photo Frame widget: one picture of the picked folder a day over the whole card, with
// its name and folder over a dark fade; a click opens the picture. Without a folder, a
// folder without pictures, or a folder that is gone, it shows the folder-picking state.
// The folder is found and read off the main thread each time the widget comes on screen
// and when the picked folder changes.
class PhotoFrameWidget : public QWidget {
    Q_OBJECT
public:
    PhotoFrameWidget(std::function<bool()> editing, std::function<void()> pick,
                     std::function<void(const QString &)> openPicture, QWidget *parent = nullptr);
    ~PhotoFrameWidget() override;

    // The picked folder; a changed path reads again.
    void setFolder(const std::optional<QString> &path, const std::optional<QByteArray> &bookmark);

    std::optional<WidgetFile> picture() const { return m_picture; }
    bool hasImage() const { return !m_image.isNull(); }
    bool gone() const { return m_gone; }
    // The caption's two lines: the picture's name without its extension, its folder's name.
    QString captionName() const;
    QString captionFolder() const;
    WidgetPickFolder *pickState() const { return m_pick; }

    static constexpr int kWidth = 181;
    static constexpr int kHeight = 156;

Q_SIGNALS:
    void pictureChosen();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void read();
    void loadImage();
    void showPickState();

    std::function<bool()> m_editing;
    std::function<void()> m_pickAction;
    std::function<void(const QString &)> m_open;
    std::optional<QString> m_path;
    std::optional<QByteArray> m_bookmark;
    std::optional<WidgetFile> m_picture;
    qint64 m_pictureModified = 0;
    QImage m_image;
    bool m_gone = false;
    bool m_pickGone = false;
    int m_reading = 0;
    WidgetPickFolder *m_pick = nullptr;
};
