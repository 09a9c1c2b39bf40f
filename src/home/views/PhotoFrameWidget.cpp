/*
 * Shows one picture of a chosen folder, filling its card with a caption over it, or a folder
 * picker while there is no picture to show. A reading clears the old state, then lists the folder
 * and picks the day's picture in a task, whose result says which picture to load. The image itself
 * comes from the shared thumbnail loader, either at once or later through its ready signal. Which
 * picture is shown and its pixels are kept apart, so the pixels can be dropped off screen without
 * a new reading. Choosing a folder and opening the picture are left to callbacks from the owner.
 */
#include "home/views/PhotoFrameWidget.h"

#include "browser/preview/ThumbnailLoader.h"
#include "browser/views/WindowShowing.h"
#include "browser/views/ViewLook.h"
#include "home/HomeWidgetTasks.h"
#include "home/views/WidgetPickFolder.h"
#include "platform/Clock.h"
#include "platform/PathText.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A thumbnail of 1.4 times the card, never the whole picture.
constexpr qreal kFrameScale = 1.4;

// What one reading brings back. With gone set the folder wasn't found; with neither gone nor a
// picture it was found but gave no picture, and modified stays 0.
struct FrameReading {
    std::optional<WidgetFile> picture;
    qint64 modified = 0;
    bool gone = false;
};

// Without a slash lastIndexOf gives -1, so the whole text is returned.
QString frameLastComponent(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

}

PhotoFrameWidget::PhotoFrameWidget(std::function<bool()> editing, std::function<void()> pick,
                                   std::function<void(const QString &)> openPicture, QWidget *parent)
    : QWidget(parent), m_editing(std::move(editing)), m_pickAction(std::move(pick)), m_open(std::move(openPicture))
{
    setObjectName(QStringLiteral("photoFrameWidget"));
    setMinimumSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&ThumbnailLoader::shared(), &ThumbnailLoader::ready, this, [this](const QString &path) {
        if (m_picture && path == m_picture->path)
            loadImage();
    });
    // Off screen the frame lets its picture go (keeping which one it shows); on screen again
    // it asks for it.
    WindowShowing::follow(this, [this](bool showing) {
        // With no picture chosen there is nothing to drop or ask for; the reading's own result
        // handler does the loading.
        if (!m_picture)
            return;
        if (showing) {
            ThumbnailLoader::shared().keepOnly(this, {m_picture->path});
            loadImage();
            return;
        }
        ThumbnailLoader::shared().keepOnly(this, {});
        m_image = QImage();
        update();
    });
    showPickState();
}

PhotoFrameWidget::~PhotoFrameWidget()
{
    // The loader is shared and outlives this widget, so what it keeps under this pointer has to be
    // given up here.
    ThumbnailLoader::shared().release(this);
}

// Only a changed path starts a reading, and only while visible; a hidden frame reads when it is
// next shown. A new bookmark alone is just stored for the next reading.
void PhotoFrameWidget::setFolder(const std::optional<QString> &path, const std::optional<QByteArray> &bookmark)
{
    const bool changed = path != m_path;
    m_path = path;
    m_bookmark = bookmark;
    if (changed && isVisible())
        read();
}

QString PhotoFrameWidget::captionName() const
{
    if (!m_picture)
        return {};
    const QString name = PathText::shown(WidgetReadings::fileName(m_picture->path));
    const int dot = name.lastIndexOf(u'.');
    // Only the last extension goes: "a.b.jpg" gives "a.b". A name whose only dot comes first, such
    // as ".jpg", stays whole rather than becoming empty.
    return dot > 0 ? name.left(dot) : name;
}

QString PhotoFrameWidget::captionFolder() const
{
    if (!m_picture)
        return {};
    // The picture's parent folder, not the chosen path: "/a/b/c.jpg" gives "/a/b", and then "b".
    const QString parent = m_picture->path.left(m_picture->path.lastIndexOf(u'/'));
    return PathText::shown(frameLastComponent(parent));
}

void PhotoFrameWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and don't need the folder read again.
    if (!event->spontaneous())
        read();
}

void PhotoFrameWidget::read()
{
    // Each reading takes a new number. If reading 1 is still running when the folder changes, the
    // counter goes to 2 and the first result no longer matches, so it can't overwrite the second.
    const int reading = ++m_reading;
    m_image = QImage();
    m_picture.reset();
    m_gone = false;
    ThumbnailLoader::shared().keepOnly(this, {});
    showPickState();
    if (!m_path)
        return;
    // The task works on these copies, so a setFolder() call meanwhile can't change what it reads.
    const std::optional<QString> path = m_path;
    const std::optional<QByteArray> bookmark = m_bookmark;
    const QDateTime now = Clock::shared().now();
    HomeWidgetTasks::run<FrameReading>(
        this,
        [path, bookmark, now] {
            const std::optional<QString> folder = WidgetReadings::findFolder(path, bookmark);
            if (!folder)
                return FrameReading{std::nullopt, 0, true};
            const QList<WidgetFile> files = WidgetReadings::list(*folder);
            QStringList paths;
            for (const WidgetFile &file : files)
                paths << file.path;
            const std::optional<QString> chosen = WidgetReadings::pictureOfTheDay(paths, now);
            FrameReading result;
            // The choice is made on paths alone; this finds the file entry that belongs to the
            // chosen one.
            for (const WidgetFile &file : files) {
                if (chosen && file.path == *chosen)
                    result.picture = file;
            }
            if (result.picture)
                result.modified = WidgetReadings::modifiedSeconds(result.picture->path);
            return result;
        },
        [this, reading](const FrameReading &result) {
            // A newer reading started meanwhile: this one is stale.
            if (reading != m_reading)
                return;
            m_gone = result.gone;
            m_picture = result.picture;
            m_pictureModified = result.modified;
            showPickState();
            // Off screen only the choice is stored; the showing callback loads the image once the
            // window is back.
            if (m_picture && WindowShowing::of(this)) {
                ThumbnailLoader::shared().keepOnly(this, {m_picture->path});
                loadImage();
            }
            // Also emitted when the reading found no picture or no folder, but not for a stale
            // result or when no folder is set.
            Q_EMIT pictureChosen();
        });
}

void PhotoFrameWidget::loadImage()
{
    if (!m_picture || !WindowShowing::of(this))
        return;
    const qreal ratio = devicePixelRatioF();
    // The frame fills its card, which grows with the text scale.
    const QSize frame(std::max(kWidth, width()), std::max(kHeight, height()));
    // The size is in device pixels, rounded up: a frame 200 wide at a ratio of 2 asks for 200 ×
    // 1.4 × 2 = 560.
    const QSize pixels(int(std::ceil(frame.width() * kFrameScale * ratio)), int(std::ceil(frame.height() * kFrameScale * ratio)));
    const std::optional<QImage> image = ThumbnailLoader::shared().thumbnail(m_picture->path, m_pictureModified, pixels);
    // Without a thumbnail yet, the frame stays as it is, and the loader's ready signal for this
    // path calls this method again.
    if (image && !image->isNull()) {
        m_image = *image;
        showPickState();
    }
}

void PhotoFrameWidget::showPickState()
{
    // A picture let go while the window is off screen is still the one the frame shows.
    const bool picking = m_image.isNull() && !(m_picture && !WindowShowing::of(this));
    // The picker takes the gone flag when it is built, so a changed flag needs a new picker. When
    // not picking, the state is right only if no picker exists.
    const bool same = picking ? (m_pick && m_pickGone == m_gone) : !m_pick;
    if (!same) {
        if (m_pick) {
            m_pick->hide();
            // Hidden at once but deleted from the event loop, so a picker whose own click led here
            // isn't destroyed in the middle of its call.
            m_pick->deleteLater();
            m_pick = nullptr;
        }
        if (picking) {
            m_pick = new WidgetPickFolder(true, m_gone, m_pickAction, this);
            m_pickGone = m_gone;
            layout()->addWidget(m_pick);
            m_pick->show();
        }
    }
    setAccessibleName(picking ? tr("Photo Frame") : tr("Photo Frame, %1 in %2").arg(captionName(), captionFolder()));
    update();
}

void PhotoFrameWidget::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    painter.save();
    painter.setClipRect(box);
    // Covers the box and keeps the proportions: a 400 × 200 image in a 100 × 100 box becomes 200 ×
    // 100, centered, and the clip cuts 50 off each side.
    const QSizeF scaled = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), m_image);
    // The gradient starts at the center, so the upper half stays clear and the lower half darkens
    // to an alpha of 140 behind the white caption.
    QLinearGradient fade(box.center(), QPointF(box.center().x(), box.bottom()));
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(1, QColor(0, 0, 0, int(std::lround(0.55 * 255))));
    painter.fillRect(box, fade);
    painter.restore();

    const QRectF text = box.adjusted(12, 12, -12, -12);
    const QFont nameFont = ViewLook::font(12, QFont::DemiBold);
    const QFont folderFont = ViewLook::font(10.5);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF folderMetrics(folderFont);
    // The caption is laid out from the bottom up: the folder line first, then the name 1 above it.
    const qreal folderTop = text.bottom() - folderMetrics.height();
    const qreal nameTop = folderTop - 1 - nameMetrics.height();
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(text.left(), nameTop, text.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(captionName(), Qt::ElideRight, text.width()));
    painter.setFont(folderFont);
    painter.setPen(QColor(255, 255, 255, int(std::lround(0.8 * 255))));
    painter.drawText(QRectF(text.left(), folderTop, text.width(), folderMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     folderMetrics.elidedText(captionFolder(), Qt::ElideRight, text.width()));
}

void PhotoFrameWidget::mousePressEvent(QMouseEvent *event)
{
    // In edit mode the press belongs to the card, which drags it.
    if (m_editing && m_editing())
        event->ignore();
    else
        event->accept();
}

void PhotoFrameWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the frame cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // Asked again because edit mode may have begun since the press.
    if (m_editing && m_editing())
        return;
    if (m_picture && m_open)
        m_open(m_picture->path);
}
