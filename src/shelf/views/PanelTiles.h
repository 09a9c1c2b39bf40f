#pragma once

#include "settings/FolderPalette.h"
#include "shelf/LatestDownloads.h"

#include <QAbstractButton>
#include <QFont>

#include <functional>
#include <optional>

// A place as a button: a small folder icon and a title (a folder or a workspace of the tray
// panel's Quick access; the workspace pages use it too). At most 210 points wide, the title
// shortened in the middle. Main thread.
class PlaceChip : public QAbstractButton {
    Q_OBJECT
public:
    PlaceChip(const QString &title, const std::optional<FolderPalette> &palette, const QString &help,
              QWidget *parent = nullptr);
    QSize sizeHint() const override;
    static constexpr int kMaxWidth = 210;

    // The palette of a folder's picked colour: none, the program's purple, or one made from it.
    static std::optional<FolderPalette> paletteOf(std::optional<quint32> colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<FolderPalette> m_palette;
    bool m_hovering = false;
};

// One of the latest downloads: its icon, its name without the extension and how long ago
// it came. A click opens it; a drag of more than 3 points carries it into any program.
// Main thread.
class DownloadTile : public QAbstractButton {
    Q_OBJECT
public:
    DownloadTile(const LatestDownloads::Download &download, QWidget *parent = nullptr);
    const LatestDownloads::Download &download() const { return m_download; }
    // "report.final" for report.final.pdf; a name without extension whole.
    static QString shownName(const QString &path);
    // The name's font: 11 points, semibold, points being logical pixels as everywhere.
    QFont nameFont() const;
    // The width the name has on the tile.
    double nameWidth() const { return width() - 8; }
    QSize sizeHint() const override { return {80, 92}; }

    static constexpr double kDragDistance = 3;

Q_SIGNALS:
    void opened();
    // A drag out of the tile ended, taken or not.
    void draggedOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    LatestDownloads::Download m_download;
    std::optional<QPointF> m_downAt;
    bool m_hovering = false;
};
