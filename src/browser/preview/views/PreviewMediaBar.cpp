/*
 * Shows playback controls and the moving picture for one PreviewPlayer that both widgets are
 * handed. The player's changed signal drives everything on screen: the bar picks one of four rows
 * and fills it, and the surface checks whether the player has a new engine. User input runs the
 * other way, as button clicks, drags and track clicks become toggle() and seek() calls on the
 * player. During a drag the bar holds the dragged time itself and shows it in place of the
 * player's position until the thumb is released. Frames skip the bar: the engine sends them to a
 * sink that the surface makes on first need, and the latest one is painted.
 */
#include "browser/preview/views/PreviewMediaBar.h"

#include "browser/preview/MediaBackend.h"
#include "browser/preview/PreviewMedia.h"
#include "browser/preview/PreviewPlayer.h"
#include "browser/views/SizeText.h"
#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"

#include <cmath>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QPainterPath>

#include <algorithm>

namespace {

// Files the strings of the helpers and of both widgets under the one translation context
// "PreviewMediaBar"; `comment` tells translators apart two uses of the same text.
QString barText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("PreviewMediaBar", text, comment);
}

// The button is a square of this side, and both the drawn disc and the hit test take their size
// from it.
constexpr int kBarButtonSide = 28;
constexpr int kBarProgressWidth = 70;
// The scrubber's steps over the item's whole length.
constexpr int kBarSliderSteps = 10000;
// The slider's range never shrinks below this many seconds.
constexpr double kBarShortestRange = 0.1;

// The round play/pause button on the accent colour.
class MediaPlayButton : public QAbstractButton {
public:
    explicit MediaPlayButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        // Tab can reach the button, but a click does not move the keyboard focus to it.
        setFixedSize(kBarButtonSide, kBarButtonSide);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    // Sets the symbol, tooltip and accessible name together, so all three name what a click will
    // do, not the present state.
    void setPlaying(bool playing)
    {
        m_playing = playing;
        const QString tip = playing ? barText("Pause", "the media bar's button while playing")
                                    : barText("Play", "the media bar's button while paused");
        setToolTip(tip);
        setAccessibleName(tip);
        update();
    }
    bool playing() const { return m_playing; }

protected:
    // Limits clicks to the disc. The corner (0, 0) lies 14 left of and 14 above the centre, and
    // 196 + 196 = 392 exceeds 14 × 14 = 196, so it misses.
    bool hitButton(const QPoint &pos) const override
    {
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        return d.x() * d.x() + d.y() * d.y() <= (kBarButtonSide / 2.0) * (kBarButtonSide / 2.0);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.5);
        const ViewLook look = ViewLook::current(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.accent);
        painter.drawEllipse(QRectF(rect()));
        const QPixmap symbol = Symbols::pixmap(m_playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), 12,
                                               Qt::white, devicePixelRatioF());
        // The pixmap's size is in device pixels, while the painter works in logical ones. A
        // 24-pixel symbol at ratio 2 measures 12 here and is drawn at (28 − 12) / 2 = 8; without
        // the division it would sit off centre on dense screens.
        const QSizeF size = QSizeF(symbol.size()) / symbol.devicePixelRatio();
        painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), symbol);
    }

private:
    bool m_playing = false;
};

// The width of the widest time in `font`, measured once per font: the minus sign sends the
// measure through the font fallback, which every pane made would otherwise ask again.
// Main thread only.
int widestTime(const QFont &font)
{
    static QHash<QString, int> widths;
    const QString key = font.key();
    const auto known = widths.constFind(key);
    if (known != widths.constEnd())
        return *known;
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("−00:00"));
    widths.insert(key, width);
    return width;
}

// Word wrap lets a long status grow downwards, and the Expanding policy makes it take the width
// left in its row.
QLabel *barStatusLabel(QWidget *parent, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    return label;
}

// The red of the error look, as a failed operation's toast wears it.
const QColor kBarErrorRed(0xFF, 0x3B, 0x30);

// Without `colour` the symbol takes the parent's placeholder text colour, read once, when the
// label is made.
QLabel *barSymbol(const QString &name, QWidget *parent, std::optional<QColor> colour = std::nullopt)
{
    auto *label = new QLabel(parent);
    label->setPixmap(Symbols::pixmap(name, 11, colour.value_or(parent->palette().color(QPalette::PlaceholderText)),
                                     parent->devicePixelRatioF()));
    return label;
}

}

PreviewMediaBar::PreviewMediaBar(PreviewPlayer *player, QWidget *parent)
    : QWidget(parent), m_player(player)
{
    setObjectName(QStringLiteral("previewMediaBar"));
    setAccessibleName(barText("Player"));
    const QFont font = ViewLook::font(11);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(9);
    auto *button = new MediaPlayButton(this);
    // The button already starts as not playing; this call is what gives it its first tooltip and
    // accessible name.
    button->setPlaying(false);
    m_button = button;
    line->addWidget(button, 0, Qt::AlignVCenter);
    m_rows = new QStackedWidget(this);
    line->addWidget(m_rows, 1);

    // Adds one empty row to the stack. refresh() picks a page by casting m_row to an index, so the
    // blocks below must stay in the order of the Row values; moving one would show the wrong row.
    auto page = [this] {
        auto *w = new QWidget(m_rows);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        m_rows->addWidget(w);
        return std::make_pair(w, h);
    };
    {   // downloading
        auto [w, h] = page();
        m_progress = new QProgressBar(w);
        m_progress->setMaximumWidth(kBarProgressWidth);
        m_progress->setTextVisible(false);
        m_progress->setMaximumHeight(8);
        m_progress->setAccessibleName(barText("Download progress"));
        m_status[0] = barStatusLabel(w, font);
        h->addWidget(m_progress, 0, Qt::AlignVCenter);
        h->addWidget(m_status[0], 1);
    }
    {   // note: the player could not do what was asked, in the error look
        auto [w, h] = page();
        m_noteSymbol = barSymbol(QStringLiteral("exclamationmark.triangle"), w, kBarErrorRed);
        m_noteSymbol->setObjectName(QStringLiteral("mediaBarError"));
        m_noteSymbol->setAccessibleName(barText("Problem", "the warning sign before the player's note"));
        h->addWidget(m_noteSymbol, 0, Qt::AlignVCenter);
        m_status[1] = barStatusLabel(w, font);
        h->addWidget(m_status[1], 1);
    }
    {   // not on this computer
        auto [w, h] = page();
        h->addWidget(barSymbol(QStringLiteral("icloud"), w), 0, Qt::AlignVCenter);
        m_status[2] = barStatusLabel(w, font);
        h->addWidget(m_status[2], 1);
    }
    {   // scrubber
        auto [w, h] = page();
        m_elapsed = new QLabel(w);
        m_remaining = new QLabel(w);
        // Room for the widest time, so the slider does not move while the digits change.
        const int room = widestTime(font);
        for (QLabel *time : {m_elapsed, m_remaining}) {
            time->setFont(font);
            time->setForegroundRole(QPalette::PlaceholderText);
            time->setMinimumWidth(room);
        }
        m_remaining->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_elapsed->setAccessibleName(barText("Elapsed time"));
        m_remaining->setAccessibleName(barText("Remaining time"));
        m_slider = new QSlider(Qt::Horizontal, w);
        // The range is a fixed number of steps, not seconds, so it needs no change when the length
        // does. For a 200-second item one step is 0.02 seconds.
        m_slider->setRange(0, kBarSliderSteps);
        m_slider->setAccessibleName(barText("Playback position", "the media bar's position slider"));
        h->addWidget(m_elapsed);
        h->addWidget(m_slider, 1);
        h->addWidget(m_remaining);
    }

    connect(button, &QAbstractButton::clicked, this, [this] {
        if (m_player)
            m_player->toggle();
    });
    // sliderMoved comes from the user's drag and not from setValue(), so the updates in refresh()
    // do not return here as seeks. With a length of 60 seconds, step 5000 gives 5000 / 10000 × 60
    // = 30 seconds.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) {
        if (!m_player)
            return;
        dragTo(double(value) / kBarSliderSteps * std::max(m_player->duration(), kBarShortestRange));
    });
    connect(m_slider, &QSlider::sliderReleased, this, &PreviewMediaBar::endDrag);
    // A click on the track moves the slider without a drag: the player goes there too.
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        // actionTriggered is emitted before the slider's value takes the new position, so the seek
        // is queued and reads value() afterwards; a direct call would seek to the old place. Drags
        // are left out because sliderMoved handles them.
        if (m_player && !m_slider->isSliderDown() && action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
            QMetaObject::invokeMethod(this, [this] {
                if (m_player && !m_refreshing)
                    m_player->seek(double(m_slider->value()) / kBarSliderSteps * std::max(m_player->duration(), kBarShortestRange));
            }, Qt::QueuedConnection);
    });
    if (m_player)
        connect(m_player, &PreviewPlayer::changed, this, &PreviewMediaBar::refresh);
    // Fills the bar at once, since the player may already be in some state and not emit changed
    // soon.
    refresh();
}

QAbstractButton *PreviewMediaBar::playButton() const { return m_button; }

// The time the bar shows: the dragged one while a drag is held, else the player's. Without this
// choice the labels would jump back to the playing position during a drag.
double PreviewMediaBar::shown() const
{
    if (m_held)
        return *m_held;
    return m_player ? m_player->position() : 0;
}

QString PreviewMediaBar::elapsedText() const { return m_elapsed->text(); }
QString PreviewMediaBar::remainingText() const { return m_remaining->text(); }

// Reads the label of the row on show, because the hidden rows keep their old texts. The scrubber
// has no status, so it gives an empty string.
QString PreviewMediaBar::statusText() const
{
    switch (m_row) {
    case Row::downloading: return m_status[0]->text();
    case Row::note: return m_status[1]->text();
    case Row::inCloud: return m_status[2]->text();
    case Row::scrubber: break;
    }
    return {};
}

// Takes seconds, not slider steps. m_held is set first, so a refresh that runs during the seek
// already shows the dragged time. With no engine there is nothing to seek, and just the display
// follows.
void PreviewMediaBar::dragTo(double seconds)
{
    m_held = seconds;
    if (m_player && m_player->engine()) {
        m_player->setScrubbing(true);
        m_player->seek(seconds);
    }
    refresh();
}

void PreviewMediaBar::endDrag()
{
    // A press and release without movement has set no held time, so there is nothing to seek to.
    if (!m_held)
        return;
    const double to = *m_held;
    // Cleared before the player is called, so any refresh from here on shows the player's own
    // position again; the target lives on in `to`. Scrubbing is switched off before the last seek.
    m_held.reset();
    if (m_player && m_player->engine()) {
        m_player->setScrubbing(false);
        m_player->seek(to);
    }
    refresh();
}

// Brings the whole bar in line with the player. The first state that applies wins: a download,
// then a problem, then an item in the cloud, and otherwise the scrubber. Without a player the bar
// stays as it is.
void PreviewMediaBar::refresh()
{
    if (!m_player)
        return;
    m_refreshing = true;
    const PreviewPlayer &player = *m_player;
    auto *button = static_cast<MediaPlayButton *>(m_button);
    // Runs on every change the player reports, so tooltip and repaint are touched just when the
    // playing state differs.
    if (button->playing() != player.isPlaying())
        button->setPlaying(player.isPlaying());
    // An item in the cloud does not by itself disable the button, since its row tells the user to
    // press play to download.
    button->setEnabled(!player.downloading() && !player.cannotPlay());
    if (const auto &download = player.downloading()) {
        m_row = Row::downloading;
        // A fraction needs a known total above zero, which also keeps the division below valid,
        // and at least one byte received; until then the bar runs without a measure.
        const bool measured = download->total && *download->total > 0 && download->done > 0;
        if (measured) {
            m_progress->setRange(0, 1000);
            // Scaled to 1000 steps because byte counts can exceed the int that QProgressBar takes:
            // 300 of 1200 bytes gives 250. The cap holds the bar at full if more arrives than was
            // announced.
            m_progress->setValue(int(std::min(double(download->done) / double(*download->total), 1.0) * 1000));
            m_status[0]->setText(barText("Downloading… %1 of %2")
                                     .arg(SizeText::byteCount(download->done), SizeText::byteCount(*download->total)));
        } else {
            m_progress->setRange(0, 0); // no value: the bar runs without a measure
            m_status[0]->setText(barText("Downloading…"));
        }
    } else if (!player.problem().isEmpty()) {
        m_row = Row::note;
        m_status[1]->setText(player.problem());
    } else if (player.isInCloud()) {
        m_row = Row::inCloud;
        m_status[2]->setText((player.cloudSize()
                                                      ? barText("Not on this computer: ▶︎ downloads %1").arg(SizeText::byteCount(*player.cloudSize()))
                                                      : barText("Not on this computer: ▶︎ downloads it")));
    } else {
        m_row = Row::scrubber;
        const double at = shown();
        m_elapsed->setText(PreviewPlayer::timeText(at));
        // The elapsed time counts whole seconds down, the remaining one up, so the two add up to
        // the length and a last part-second never reads "−0:00".
        const double left = std::max(player.duration() - at, 0.0);
        // At 3.4 of 10 seconds, 6.6 are left and round up to 7, beside an elapsed 3. Taking off a
        // thousandth first keeps a rounding error such as 3.0000001 from reading as 4. An unknown
        // length shows dashes.
        m_remaining->setText(player.duration() > 0 ? QStringLiteral("−") + PreviewPlayer::timeText(std::ceil(left - 1e-3))
                                                   : QStringLiteral("–:––"));
        // The lower bound avoids dividing by zero while the length is still 0; the slider then
        // sits at the start.
        const double range = std::max(player.duration(), kBarShortestRange);
        m_slider->setEnabled(player.duration() > 0 && player.engine());
        // While the user holds the thumb, playback must not pull it away.
        if (!m_slider->isSliderDown())
            m_slider->setValue(int(std::clamp(at / range, 0.0, 1.0) * kBarSliderSteps));
    }
    m_rows->setCurrentIndex(int(m_row));
    m_refreshing = false;
}

PreviewVideoSurface::PreviewVideoSurface(PreviewPlayer *player, QWidget *parent, qreal cornerRadius)
    : QWidget(parent), m_player(player), m_radius(cornerRadius)
{
    setAccessibleName(barText("Video"));
    if (m_player)
        connect(m_player, &PreviewPlayer::changed, this, &PreviewVideoSurface::follow);
    follow();
}

// Returns the one sink of this surface, making it on the first call. Without media functions it
// returns nullptr and keeps nothing, so a later call tries again.
QObject *PreviewVideoSurface::sink()
{
    if (m_sink)
        return m_sink;
    // Made only once something plays: a window that never plays never needs the media library.
    MediaBackend::choose();
    const PreviewMedia::Functions *media = PreviewMedia::functions();
    if (!media)
        return nullptr;
    // Each frame replaces the last and asks for a repaint, so when several arrive before one
    // paint, just the newest is drawn.
    m_sink = media->newVideoSink(this, [this](const QImage &frame) {
        m_frame = frame;
        update();
    });
    return m_sink;
}

PreviewVideoSurface::~PreviewVideoSurface()
{
    // The engine no longer sends its picture to a view that is going.
    if (m_sink && m_player && m_player->engine() && m_player->engine()->videoOutput() == m_sink)
        m_player->engine()->setVideoOutput(nullptr);
}

void PreviewVideoSurface::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    update();
}

// Runs on every change of the player, so the same engine returns early; otherwise each change
// would blank the picture. With no engine the frame is cleared and no sink is made.
void PreviewVideoSurface::follow()
{
    PlayerEngine *engine = m_player ? m_player->engine() : nullptr;
    if (engine == m_engine.data())
        return;
    m_engine = engine;
    // The last picture of another item does not stay up while the new one starts.
    m_frame = QImage();
    update();
    if (engine)
        engine->setVideoOutput(sink());
}

void PreviewVideoSurface::paintEvent(QPaintEvent *)
{
    // Before the first frame nothing is painted, not even the black, so what lies behind the
    // surface stays visible.
    if (m_frame.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.setClipPath(shape);
    // The whole picture fits inside, with black bars as needed; the frame keeps its turn.
    const QRectF area(rect());
    QSizeF fitted = QSizeF(m_frame.size());
    // A 1920 × 1080 frame in a 400 × 400 surface becomes 400 × 225, which leaves 87.5 of black
    // above and below. The rounded clip cuts the bars as well as the picture.
    fitted.scale(area.size(), Qt::KeepAspectRatio);
    const QRectF picture(area.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
    painter.fillRect(area, Qt::black);
    painter.drawImage(picture, m_frame);
}
