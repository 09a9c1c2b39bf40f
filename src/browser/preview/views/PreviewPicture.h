#pragma once

#include "platform/FileItem.h"

#include <QWidget>

#include <optional>

class PreviewPlayer;
class PreviewVideoSurface;

// The picture box of the preview pane: a folder's icon, a file's thumbnail, or its type's
// icon until the thumbnail comes (and when none can be made); or the playing video in its
// place. The modern look draws a rounded box 200 points tall; the retro look a white frame
// 190 points tall outlined in the palette's line colour.
class PreviewPicture : public QWidget {
    Q_OBJECT
public:
    enum class Frame { rounded, retro };

    explicit PreviewPicture(QWidget *parent, Frame frame = Frame::rounded);
    ~PreviewPicture() override;

    void setItem(const std::optional<FileItem> &item);
    // The playing video in place of the picture, filling the box; or the picture again.
    void showVideo(PreviewPlayer *player, bool show);
    PreviewVideoSurface *surface() const { return m_surface; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Keeps the shown file's thumbnail while its window is on screen, else lets it go.
    void keepItsPicture();
    // The box's corners, which the playing video keeps.
    qreal cornerRadius() const;
    QRect surfaceRect() const;

    Frame m_frame;
    std::optional<FileItem> m_item;
    PreviewVideoSurface *m_surface = nullptr;
};
