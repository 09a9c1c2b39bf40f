#pragma once

#include "settings/MotionStyle.h"
#include "platform/Clock.h"

#include <QWidget>

#include <functional>
#include <optional>

class ArrivalMotion;
class SelectionMotion;
class QVariantAnimation;

// The small drawn window on each motion card: made-up folders in an icon grid beside a side
// pane. While playing it loops through what a style moves: a folder opens, an item is
// selected, the selection moves, the window goes back. Drawn at 420 × 250 points and scaled
// to its width. Pauses run on the shared clock. Hidden from accessibility.
class MotionDemoWindow : public QWidget {
    Q_OBJECT
public:
    // A made-up folder of the demo.
    struct Folder {
        QString name;
        QString symbol;
        qint64 size = 0;
        int items = 0;
    };
    // The icon view's own folder card and size caption. The browser's views give them at
    // start-up (they lie above the settings); without them the demo draws a plain folder.
    struct Cards {
        std::function<void(QPainter &painter, const QRectF &tile, const Folder &folder, bool selected,
                           const QWidget *on)>
            paintCard;
        std::function<QString(const Folder &folder)> sizeCaption;
    };
    static void setCards(Cards cards);
    static const Cards &cards();
    // The welcome's window picture lends the top level's folders and its toolbar strip (it
    // lies above the settings); without it the top level is empty under a bare title bar.
    struct Picture {
        QList<Folder> topLevel; // the demo opens the fourth
        std::function<void(QPainter &painter, const QRectF &strip, const QString &title, const QWidget *on)> paintStrip;
    };
    static void setPicture(Picture picture);
    static const Picture &picture();
    // The folders shown now: the opened folder's while inside, else the top level.
    QList<Folder> shownFolders() const;
    // The title bar's text: the opened folder's name while inside, else empty (the strip's own).
    QString title() const;

    explicit MotionDemoWindow(QWidget *parent = nullptr);
    ~MotionDemoWindow() override;

    // The style this window plays instead of the setting.
    void setOverride(std::optional<MotionStyle> style);
    std::optional<MotionStyle> override() const { return m_override; }

    // Starts or stops the loop; stopping puts the window back at the top level at once.
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }

    bool isInside() const { return m_inside; }
    std::optional<int> picked() const { return m_picked; }
    // How many times the window was put back at rest.
    int restCount() const { return m_rest; }
    // Whether anything of the last step is still on its way to rest.
    bool isMoving() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return QSize(420, 250); }

    // Pauses of the loop, in seconds.
    static constexpr double kFirstPause = 0.08;
    static constexpr double kOpenPause = 0.85;
    static constexpr double kPickPause = 0.8;
    static constexpr double kMovePause = 0.95;
    static constexpr double kBackPause = 1.1 + 0.6;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void runStep(int step);
    void after(double seconds, int step);
    void setInside(bool inside);
    void setPicked(std::optional<int> picked);
    void putBackAtRest();
    void paintTitleBar(QPainter &painter);
    void paintTiles(QPainter &painter, const QRectF &area);
    void paintSidePane(QPainter &painter, const QRectF &area);

    std::optional<MotionStyle> m_override;
    bool m_playing = false;
    bool m_inside = false;
    bool m_forward = true;
    std::optional<int> m_picked;
    int m_rest = 0;
    Clock::Handle m_pause = 0;

    QVariantAnimation *m_tiles;
    double m_tilesPhase = 1;
    MotionArrival m_tilesArrival;
    quint64 m_tilesGeneration = 0;
    ArrivalMotion *m_side;
    SelectionMotion *m_selection;
};
