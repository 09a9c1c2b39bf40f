/*
 * Draws one page of the tour from three stored values: page, time and reduced motion. display()
 * sets them, lays out the child widgets and asks for a repaint; paintEvent() then paints ground,
 * picture, texts and overlay from them. The buttons, dots and pill only emit signals, so the owner
 * answers with another display() call. Before a page is painted, prepare() draws it off screen at
 * its rest times, and a zero-length timer does the same for the following page in slices. Texts
 * that are fully written are kept as images in one hash shared by all frames.
 */
#include "tour/views/TourFrame.h"
#include "settings/DesktopSettingsFollower.h"

#include "settings/ThemeColour.h"
#include "settings/ThemePalette.h"
#include "tour/DevTour.h"
#include "tour/HomeTourPicture.h"
#include "tour/TourSamples.h"
#include "tour/WorkspacesDemo.h"
#include "tour/views/TourPaint.h"
#include "tour/views/TourPictures.h"
#include "tour/views/TourPill.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QHash>
#include <QPushButton>
#include <cmath>
#include <optional>
#include <QtMath>
#include <QPixmap>

using TourCurves::clamp01;
using TourCurves::letterOpacity;

namespace {

constexpr double kHeadlineSize = 34;
constexpr double kLineSize = 20;
// Used for the button's own height and inside textBlockHeight(), so a change here moves the
// picture, the texts and Continue together.
constexpr double kContinueHeight = 40;

// Made anew at each call, so the letters are measured and drawn with the font that holds at that
// moment.
QFont headlineFont()
{
    return TourPaint::font(kHeadlineSize, QFont::Bold);
}

QFont lineFont()
{
    return TourPaint::font(kLineSize);
}


// Where each letter of a text starts and its width, measured once per text and font (the
// reveal draws every letter of the headline on each frame).
struct LetterPlaces {
    // A surrogate pair is one entry, so an index here counts letters and not UTF-16 units.
    QStringList letters;
    // Distance of each letter from the left edge of the text, in the same order as `letters`.
    QList<double> starts;
    double width = 0;
};

// The reference points into the cache and holds only until the next call, which may clear or
// rehash it. The cache has no lock, so this is for the GUI thread.
const LetterPlaces &placesOf(const QString &text, const QFont &font)
{
    static QHash<QString, LetterPlaces> cache;
    const QString key = font.key() + u'|' + text;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const QFontMetricsF m(font);
    LetterPlaces places;
    places.width = m.horizontalAdvance(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Keeps both halves of a surrogate pair together. With “a”, one emoji and “b” the size is
        // 4, but three letters come out: i is 0, then 1 with length 2, then 3.
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        places.letters << text.mid(i, length);
        // The width of the whole text before the letter is taken, not a sum of single letters, so
        // kerning among those before it is counted.
        places.starts << m.horizontalAdvance(text.left(i));
        i += length - 1;
    }
    // Cleared before the insertion, so the entry returned below survives. The cache holds at most
    // 201 texts.
    if (cache.size() > 200)
        cache.clear();
    return *cache.insert(key, places);
}

// The part of a transparent image that holds anything, and where it lay.
struct Inked {
    // Null when the source had no visible pixel.
    QImage image;
    // Counted in pixels of the source image, not in points; who draws it has to bring in the
    // device ratio.
    QPoint at;
};

// The written texts kept as pictures while the tour shows; freed with the frame.
QHash<QString, Inked> &keptTexts()
{
    // One hash for all frames: when a frame is destroyed the others lose their kept texts too and
    // draw them again at their next paint.
    static QHash<QString, Inked> kept;
    return kept;
}

// Finds the smallest rectangle around all pixels with some alpha. Rows are read as QRgb, so the
// image must be a 32-bit format with alpha. With ink only at (5,2) and (9,4) the part is 5 by 3
// pixels and `at` is (5,2).
Inked inkedPart(const QImage &image)
{
    // The limits start inside out, so the first inked pixel sets all four of them.
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            top = std::min(top, y);
            // Rows run downwards, so the latest inked row is the lowest and needs no comparison.
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // No row was ever recorded; the starting limits would make an invalid rectangle.
    if (bottom < 0)
        return {QImage(), QPoint()};
    const QRect inked(QPoint(left, top), QPoint(right, bottom));
    QImage part = image.copy(inked);
    // With the ratio lost, a part cut from an image of ratio 2 would be drawn at twice its size.
    part.setDevicePixelRatio(image.devicePixelRatio());
    return {part, inked.topLeft()};
}

// Writes `text` centred on `centreX`, letter k at the opacity `opacity(k)`.
void revealText(QPainter &p, const QString &text, const QFont &font, const QColor &colour, double centreX,
                double baseline, const std::function<double(int)> &opacity)
{
    // Held by reference for the whole call, so `opacity` must not lead back into placesOf().
    const LetterPlaces &places = placesOf(text, font);
    const double x = centreX - places.width / 2;
    p.setFont(font);
    // The last letter starts last, so once it is full the others are too and one call draws the
    // text. The empty text is tested first, or the opacity of letter -1 would be asked for.
    if (places.letters.isEmpty() || opacity(int(places.letters.size()) - 1) >= 1) {
        p.setPen(colour);
        p.drawText(QPointF(x, baseline), text);
        return;
    }
    for (int k = 0; k < places.letters.size(); ++k) {
        const double a = opacity(k);
        if (a <= 0)
            break; // later letters start later
        QColor c = colour;
        // Multiplied with the colour's own alpha: the secondary colour at 0.62 is drawn at 0.31
        // while a letter is half shown.
        c.setAlphaF(float(c.alphaF() * a));
        p.setPen(c);
        p.drawText(QPointF(x + places.starts.at(k), baseline), places.letters.at(k));
    }
}

}

// The hash is static and would otherwise hold the images until the program ends.
TourFrame::~TourFrame()
{
    keptTexts() = {};
}

// Creates all child widgets once; later only their place, state and visibility change. The closing
// display() call touches the dots, pill and tiles, so it has to stay last.
TourFrame::TourFrame(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("Feature tour"));
    m_continue = new QPushButton(tr("Continue"), this);
    m_continue->setAccessibleName(tr("Continue"));
    m_continue->setDefault(true);
    m_continue->setAutoDefault(true);
    m_continue->setMinimumSize(180, int(kContinueHeight));
    QFont continueFont = m_continue->font();
    continueFont.setPixelSize(15);
    continueFont.setWeight(QFont::DemiBold);
    m_continue->setFont(continueFont);
    connect(m_continue, &QPushButton::clicked, this, [this] { Q_EMIT next(); });

    m_skip = new QPushButton(tr("Skip"), this);
    m_skip->setAccessibleName(tr("Skip"));
    m_skip->setFlat(true);
    // In a dialog an auto-default button becomes the default one when it gets the focus; this
    // leaves that part to Continue.
    m_skip->setAutoDefault(false);
    // A flat button shows no focus of its own: the keyboard's ring is drawn for it.
    m_skip->setStyleSheet(QStringLiteral("QPushButton { border: 2px solid transparent; border-radius: 6px; padding: 3px 10px; "
                                         "background: transparent; }"
                                         "QPushButton:focus { border-color: %1; }")
                              .arg(TourPaint::accent().name()));
    connect(m_skip, &QPushButton::clicked, this, [this] { Q_EMIT skip(); });

    m_dotRow = new QWidget(this);
    m_dotRow->setAccessibleName(tr("Pages"));
    auto *dots = new QHBoxLayout(m_dotRow);
    dots->setContentsMargins(0, 0, 0, 0);
    dots->setSpacing(2); // 8 between the circles: 3 of padding on each side of a dot
    // The dots follow the order of TourPages::all(), and display() lights the dot whose index
    // equals TourPages::raw(page), so the two must agree.
    for (TourPage page : TourPages::all()) {
        auto *dot = new TourPageDot(m_dotRow);
        dot->setAccessibleName(TourPages::headline(page));
        connect(dot, &QAbstractButton::clicked, this, [this, page] { Q_EMIT go(page); });
        dots->addWidget(dot);
        m_dots << dot;
    }

    // The grid of the last page is drawn; readers get one container with an element per tile.
    m_features = new QWidget(this);
    m_features->setAccessibleName(tr("Quendo's other features"));
    // Clicks go through to the frame, because these widgets carry only names and places for
    // accessibility tools.
    m_features->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto &features = TourSamples::features();
    for (int i = 0; i < features.size(); ++i) {
        auto *tile = new QWidget(m_features);
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A feature without a key is read by its name alone, one with a key as “name, key”.
        const QString key = TourPictures::featureKeyText(i);
        tile->setAccessibleName(key.isEmpty() ? features.at(i).name : tr("%1, %2").arg(features.at(i).name, key));
        tile->setAccessibleDescription(features.at(i).line);
        m_featureTiles << tile;
    }
    m_features->hide();

    m_pill = new TourPill(this);
    // The index means an example or a sub-page depending on the page on show. The pill is hidden
    // on the other pages, so two cases are enough.
    connect(m_pill, &TourPill::picked, this, [this](int i) {
        Q_EMIT seek(m_page == TourPage::developer ? DevTour::pickTime(i) : WorkspacesDemo::pickTime(i));
    });
    m_pill->hide();
    // Every pixel is painted here, so nothing under the frame is painted for its frames.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Fires once, when the event loop gets back to its timers; prepareAhead() starts it again as
    // long as work is left.
    m_ahead.setSingleShot(true);
    m_ahead.setInterval(0);
    connect(&m_ahead, &QTimer::timeout, this, &TourFrame::prepareAhead);
    // Another text scale: the grid's tiles are measured again and laid out anew (queued,
    // once the fonts follow).
    connect(&DesktopSettingsFollower::shared(), &DesktopSettingsFollower::fontChanged, this, [this] {
        place();
        update();
    }, Qt::QueuedConnection);
    // Gives the members, dots and pill a first consistent state. The frame is not visible yet, so
    // nothing is prepared here.
    display(TourPage::home, 0, false);
}

// Meant to be called for each new time. It compares the texts before and after the change, and
// repaints the whole frame only if they differ or are still being written.
void TourFrame::display(TourPage page, double time, bool reduceMotion)
{
    // On the same page with its texts already written out, only the picture above them moves:
    // the texts, Continue, the dots and Skip are not painted again.
    const QString lineBefore = lineText();
    const int stepBefore = stepNumber();
    // Has to be worked out before the members below change, since textsWritten() reads them.
    const bool textsStill = page == m_page && reduceMotion == m_reduceMotion && textsWritten();
    m_page = page;
    m_time = time;
    m_reduceMotion = reduceMotion;
    for (int i = 0; i < m_dots.size(); ++i)
        m_dots.at(i)->setCurrent(i == TourPages::raw(page));
    // The choices are the same at each call; only the current one follows the time. pictureRect()
    // already uses the new m_page here.
    if (page == TourPage::workspaces) {
        QStringList labels;
        for (const auto &example : WorkspacesDemo::examples())
            labels << example.label;
        m_pill->setChoices(labels, tr("Examples"));
        m_pill->setCurrent(WorkspacesDemo::exampleSlot(time).index);
        // The pill shrinks with the picture: at three quarters of the design width its scale is
        // 0.8 × 0.75 = 0.6.
        m_pill->setScale(0.8 * pictureRect().width() / TourPictures::kWindowSize.width());
        m_pill->show();
    } else if (page == TourPage::developer) {
        QStringList labels;
        for (const auto &sub : DevTour::pages())
            labels << sub.title;
        m_pill->setChoices(labels, tr("Pages"));
        m_pill->setCurrent(DevTour::slot(time).index);
        m_pill->setScale(0.72 * pictureRect().width() / TourPictures::kWindowSize.width());
        m_pill->show();
    } else {
        m_pill->hide();
    }
    m_features->setVisible(page == TourPage::more);
    // After the pill's scale is set, because place() centres the pill by its width.
    place();
    // A hidden frame prepares nothing; showEvent() makes up for it. prepare() without a budget
    // finishes the page before its paint, and returns at once if this look is already known.
    if (isVisible()) {
        prepare(m_page);
        if (!m_ahead.isActive())
            m_ahead.start();
    }
    // The second textsWritten() catches a time that was set back and a step that has just begun.
    // In a frame 700 high only the upper 700 - 54 - 170 = 476 rows are painted again.
    if (textsStill && textsWritten() && lineText() == lineBefore && stepNumber() == stepBefore)
        update(0, 0, width(), qCeil(height() - 54 - textBlockHeight()));
    else
        update();
}

// Only the last letters are asked, as they start last. The size counts UTF-16 units, so a text
// with surrogate pairs counts as written slightly late and not too early.
bool TourFrame::textsWritten() const
{
    const auto lastLetter = [](const QString &text) { return int(std::max<qsizetype>(1, text.size())) - 1; };
    return pillOpacity() >= 1 && headlineLetter(lastLetter(TourPages::headline(m_page))) >= 1
        && lineLetter(lastLetter(lineText())) >= 1;
}

// Eases in over the first half second: 0 at time 0, about 0.16 at 0.125, 0.5 at 0.25, and 1 from
// 0.5 on.
double TourFrame::pillOpacity() const
{
    const double x = clamp01(2 * m_time);
    return x * x * (3 - 2 * x);
}

// Runs on a clock 0.1 behind the page's, so the pill begins to show first.
double TourFrame::headlineLetter(int k) const
{
    return letterOpacity(m_time - 0.1, k, 0.022, 0.55);
}

// On a page with step captions each caption is written out from the moment its own step began:
// with a step at 3.0 and a page time of 3.2 the letters are 0.2 into their reveal. Otherwise the
// line runs 0.4 behind the page clock.
double TourFrame::lineLetter(int k) const
{
    if (TourPages::hasStepCaptions(m_page) && !m_reduceMotion) {
        // Stays 0 before the first step, when lineText() gives a single space.
        double since = 0;
        if (m_page == TourPage::home) {
            if (const auto mark = HomeTourPicture::stepMark(m_time))
                since = mark->start;
        } else if (const auto mark = DevTour::latestMark(m_time)) {
            since = mark->landedAt;
        }
        return letterOpacity(m_time - since, k, 0.01, 0.55);
    }
    return letterOpacity(m_time - 0.4, k, 0.01, 0.55);
}

// Takes its mark the same way as lineText() and lineLetter(); if one of the three changes its
// condition, number, caption and reveal no longer belong to the same step.
int TourFrame::stepNumber() const
{
    if (!TourPages::hasStepCaptions(m_page) || m_reduceMotion)
        return 0;
    if (m_page == TourPage::home) {
        const auto mark = HomeTourPicture::stepMark(m_time);
        return mark ? mark->number : 0;
    }
    const auto mark = DevTour::latestMark(m_time);
    return mark ? mark->number : 0;
}

QString TourFrame::lineText() const
{
    if (!TourPages::hasStepCaptions(m_page) || m_reduceMotion)
        return TourPages::line(m_page);
    if (m_page == TourPage::home) {
        const auto mark = HomeTourPicture::stepMark(m_time);
        return mark ? mark->caption : QStringLiteral(" ");
    }
    const auto mark = DevTour::latestMark(m_time);
    return mark ? mark->caption : QStringLiteral(" ");
}

// Adds up to 170. The offsets in paintTexts() and the place of Continue in place() follow the same
// sums, and the picture ends 8 above this block.
double TourFrame::textBlockHeight() const
{
    // pill 26 + 2, headline, line, Continue with 6 above; 8 between.
    return 28 + 8 + 44 + 8 + 28 + 8 + 6 + kContinueHeight;
}

QRectF TourFrame::pictureRectOf(TourPage page) const
{
    const bool grid = page == TourPage::more;
    const QSizeF design = grid ? TourPictures::gridSize() : TourPictures::kWindowSize;
    const double top = grid ? 18 : 26;
    const double textTop = height() - 54 - textBlockHeight();
    // The largest scale that fits both ways, with 16 free at each side, but never above the design
    // size. A design 1000 wide in a frame 832 wide gives 0.8 if the height allows it. The floor of
    // 0.1 keeps the scale positive in a frame too small for its texts.
    const double scale = std::max(0.1, std::min({1.0, (width() - 32) / design.width(), (textTop - 8 - top) / design.height()}));
    const QSizeF size = design * scale;
    return QRectF((width() - size.width()) / 2, top, size.width(), size.height());
}

// Works only from the size, m_page and the children's size hints, so it can be repeated at will.
void TourFrame::place()
{
    // A longer translated label may widen the button beyond 180.
    const QSize continueSize(std::max(180, m_continue->sizeHint().width()), int(kContinueHeight));
    m_continue->setGeometry((width() - continueSize.width()) / 2, height() - 54 - continueSize.height(),
                            continueSize.width(), continueSize.height());
    const QSize dotsSize = m_dotRow->sizeHint();
    m_dotRow->setGeometry((width() - dotsSize.width()) / 2, height() - 24 - dotsSize.height(), dotsSize.width(),
                          dotsSize.height());
    const QSize skipSize = m_skip->sizeHint();
    m_skip->setGeometry(width() - 24 - skipSize.width(), height() - 20 - skipSize.height(), skipSize.width(),
                        skipSize.height());
    if (m_page == TourPage::more) {
        const QRectF grid = pictureRect();
        const double scale = grid.width() / TourPictures::gridSize().width();
        // The container is rounded outwards to whole pixels; the tiles below are placed relative
        // to it, so they leave out the picture's offset.
        m_features->setGeometry(grid.toAlignedRect());
        for (int i = 0; i < m_featureTiles.size(); ++i) {
            const QRectF tile = TourPictures::featureTile(i);
            m_featureTiles.at(i)->setGeometry(QRectF(tile.topLeft() * scale, tile.size() * scale).toRect());
        }
    }
    // isVisible() is false for a child while the frame itself is hidden, so the page is asked as
    // well; the pill is then in place before the first show.
    if (m_pill->isVisible() || m_page == TourPage::workspaces || m_page == TourPage::developer) {
        const QRectF picture = pictureRect();
        const double scale = picture.width() / TourPictures::kWindowSize.width();
        // The sidebar's width within the picture, about 134 design units. For a picture at 100
        // that is 800 wide at scale 1, the pill is centred at 100 + 134 + 333 = 567.
        const double sidebar = 228.0 * 800 / 1360 * scale;
        const double areaCentre = picture.left() + sidebar + (picture.width() - sidebar) / 2;
        const double top = picture.top() + (m_page == TourPage::developer ? 1 : 34) * scale;
        m_pill->move(qRound(areaCentre - m_pill->width() / 2.0), qRound(top));
        m_pill->raise();
    }
}

// The size is part of preparedKey(), so both this page and the next one have to be drawn for the
// new size.
void TourFrame::resizeEvent(QResizeEvent *)
{
    place();
    if (isVisible()) {
        prepare(m_page);
        m_ahead.start();
    }
}

// Runs before the first paint, so the page is prepared by then even if display() was called while
// the frame was hidden.
void TourFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    prepare(m_page);
    m_ahead.start();
}

namespace {

// The moments a page's picture comes to rest at: one for most pages, one per example or
// sub-page where they take turns.
QList<double> restTimes(TourPage page)
{
    // For pages without turns: a time taken to be past their movement.
    constexpr double kLongAfter = 30;
    QList<double> times;
    if (page == TourPage::workspaces) {
        // 0.3 before a full slot has passed since the pick, so the next example has not taken over
        // yet.
        for (int i = 0; i < int(WorkspacesDemo::kExampleCount); ++i)
            times << WorkspacesDemo::pickTime(i) + WorkspacesDemo::kSlot - 0.3;
    } else if (page == TourPage::developer) {
        for (int i = 0; i < int(DevTour::pages().size()); ++i)
            times << DevTour::pickTime(i) + DevTour::kSlot - 0.3;
    } else {
        times << kLongAfter;
    }
    return times;
}

}

// A page's picture is drawn once at rest, off screen, before the page is first painted: the
// program's views it shows are built and measured there and kept, so the frames on screen
// only copy pictures and no view is laid out inside a paint.
QString TourFrame::preparedKey(TourPage page) const
{
    // Names the page and the look it is drawn in. A new appearance, size, screen ratio, accent or
    // font gives a new key, so prepare() draws again without anything being marked stale.
    return QString::number(int(page)) + u'|' + QString::number(ThemeAppearance::isDark()) + u'|'
        + QString::number(width()) + u'x' + QString::number(height()) + u'|' + QString::number(devicePixelRatioF()) + u'|'
        + QString::number(TourPaint::accent().rgba()) + u'|' + TourPaint::font(12).key();
}

bool TourFrame::isPrepared(TourPage page) const
{
    return m_prepared.contains(preparedKey(page));
}

// The image drawn here is thrown away; what counts is what the painters build and keep on the way.
// Returns true when nothing is left to do, and a negative budget means no limit.
bool TourFrame::prepare(TourPage page, qint64 budgetMs)
{
    // True and not false, or prepareAhead() would start its timer over and over for a frame
    // without a size.
    if (width() <= 0 || height() <= 0)
        return true;
    const QString key = preparedKey(page);
    if (m_prepared.contains(key))
        return true;
    const bool dark = ThemeAppearance::isDark();
    const qreal ratio = devicePixelRatioF();
    const QRectF picture = pictureRectOf(page);
    // The same scale and ratio as in paintEvent(), so the page is drawn here as it will be on
    // screen.
    const double scale = picture.width() / (page == TourPage::more ? TourPictures::gridSize().width()
                                                                      : TourPictures::kWindowSize.width());
    QImage scratch((picture.size() * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(ratio);
    scratch.fill(Qt::transparent);
    const QColor ground = palette().color(backgroundRole());
    // Stays alive until the return, so one budget covers all the rest times below.
    std::optional<TourPaint::AheadSlice> slice;
    if (budgetMs >= 0)
        slice.emplace(budgetMs);
    for (const double t : restTimes(page)) {
        QPainter p(&scratch);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        if (page == TourPage::more)
            TourPictures::paintMoreGrid(p, t, dark);
        else
            TourPictures::paintWindow(p, page, t, m_reduceMotion, dark, ground);
    }
    // The key is not recorded, so the next slice goes through all rest times again and builds on
    // what this one kept.
    if (slice && !slice->done())
        return false;
    // Each size met during a resize leaves a key behind. Forgetting them costs no more than
    // another drawing.
    if (m_prepared.size() > 32)
        m_prepared.clear();
    m_prepared.insert(key);
    return true;
}

// The page after this one is made in slices of a few milliseconds between this page's frames,
// so Continue finds it made and its first frame only copies pictures.
void TourFrame::prepareAhead()
{
    // Stops the chain of slices; showEvent() starts it again.
    if (!isVisible())
        return;
    const QList<TourPage> pages = TourPages::all();
    const qsizetype at = pages.indexOf(m_page);
    if (at < 0 || at + 1 >= pages.size())
        return;
    constexpr qint64 kSliceMs = 6;
    // Starting the timer again instead of looping lets input and paints run between two slices.
    if (!prepare(pages.at(at + 1), kSliceMs))
        m_ahead.start();
}

// The order matters: the ground replaces what was there, the picture and texts go over it, and the
// demonstrations come last. The animation is drawn from m_time alone, so a repaint at the same
// time gives the same stage.
void TourFrame::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool dark = ThemeAppearance::isDark();
    const QRectF picture = pictureRect();
    const double scale = picture.width() / (m_page == TourPage::more ? TourPictures::gridSize().width()
                                                                        : TourPictures::kWindowSize.width());
    // The frame paints all of itself (it is opaque): its host's ground, except where the kept
    // window, which brings that ground under its shadow, is copied over it.
    const QColor ground = palette().color(backgroundRole());
    QRegion bare = event->region();
    // A ground that lets something through has to be laid under the whole picture, and the grid
    // page has no kept window to cover it.
    if (m_page != TourPage::more && ground.alpha() == 255) {
        const QRectF kept = TourPictures::keptWindowRect();
        const QRectF covered(picture.topLeft() + kept.topLeft() * scale, kept.size() * scale);
        // Shrunk by one before it is rounded outwards, so no edge is left unpainted: a span from
        // 10.4 to 200.6 leaves out only 11 to 200.
        bare -= covered.adjusted(1, 1, -1, -1).toAlignedRect();
    }
    p.save();
    // Replaces the old pixels instead of blending. The widget is opaque and not cleared for it, so
    // a translucent ground would grow denser with each paint.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &r : bare)
        p.fillRect(r, ground);
    p.restore();

    p.save();
    p.translate(picture.topLeft());
    p.scale(scale, scale);
    if (m_page == TourPage::more)
        TourPictures::paintMoreGrid(p, m_time, dark);
    else
        TourPictures::paintWindow(p, m_page, m_time, m_reduceMotion, dark, ground);
    p.restore();

    const double textTop = height() - 54 - textBlockHeight();
    const QString line = lineText();
    if (textsWritten()) {
        // Once written out, the texts stand still: kept as one picture per page and look.
        QHash<QString, Inked> &kept = keptTexts();
        const qreal ratio = TourPaint::deviceRatio(p);
        // The frame's height is left out, since the block is drawn from 0 and placed afterwards.
        const QString key = QString::number(int(m_page)) + u'|' + line + u'|' + QString::number(stepNumber()) + u'|'
            + QString::number(width()) + u'|' + QString::number(ratio) + u'|'
            + QString::number(palette().color(QPalette::WindowText).rgba()) + u'|'
            + QString::number(TourPaint::accent().rgba()) + u'|'
            + QString::number(ThemePalette::current().sidebarIcon.color().rgba()) + u'|' + TourFrame::pillFont().key();
        auto it = kept.constFind(key);
        if (it == kept.constEnd()) {
            QImage block(QSize(qCeil(width() * ratio), qCeil(textBlockHeight() * ratio)), QImage::Format_ARGB32_Premultiplied);
            block.setDevicePixelRatio(ratio);
            block.fill(Qt::transparent);
            QPainter bp(&block);
            bp.setRenderHint(QPainter::Antialiasing);
            bp.setRenderHint(QPainter::TextAntialiasing);
            // The same function as during the reveal, so the texts do not shift when the kept
            // image takes over.
            paintTexts(bp, 0);
            // The painter must have finished before the image is scanned and copied.
            bp.end();
            // Only the written part is kept, so each frame copies no more than the texts.
            if (kept.size() > 40)
                kept.clear();
            // The iterator is set anew, because clearing and inserting make the old one invalid.
            it = kept.insert(key, inkedPart(block));
        }
        const QTransform &world = p.worldTransform();
        // Without scaling or turning the image can be copied pixel for pixel.
        if (world.type() <= QTransform::TxTranslate) {
            // In device pixels: at ratio 1.5, with textTop 300.3 and ink from pixel row 7, y is
            // 450.45 + 7 = 457.45, rounded to 457 below so the letters stay sharp.
            const QPointF at = world.map(QPointF(0, textTop)) * ratio + QPointF(it->at);
            // No transform left at all, the screen's ratio undone too: a straight copy.
            p.save();
            p.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.drawImage(QPointF(std::round(at.x()), std::round(at.y())), TourPaint::devicePixels(it->image));
            p.restore();
        } else {
            // Under a scaled or turned painter the offset goes back to points and the image is
            // drawn through the transform.
            p.drawImage(QPointF(0, textTop) + QPointF(it->at) / ratio, it->image);
        }
    } else {
        paintTexts(p, textTop);
    }

    // The demonstrations lie over the frame's top edge.
    if (m_page == TourPage::shelf) {
        p.save();
        const double s = std::min(1.0, scale);
        p.translate((width() - TourPictures::kShelfSize.width() * s) / 2, 0);
        p.scale(s, s);
        TourPictures::paintShelfDemo(p, m_time);
        p.restore();
    } else if (m_page == TourPage::tray) {
        p.save();
        const double s = 0.86 * std::min(1.0, scale);
        p.translate(width() - 16 - TourPictures::kTraySize.width() * s, 2);
        p.scale(s, s);
        TourPictures::paintTrayDemo(p, m_time, dark);
        p.restore();
    }
}

// Draws pill, headline and line downwards from `top`, which is 0 for the kept image and the
// block's real place during the reveal.
void TourFrame::paintTexts(QPainter &p, double top)
{
    // The texts take the host window's own text colour, so they read on whatever it draws behind.
    const QColor ink = palette().color(QPalette::WindowText);
    QColor secondary = ink;
    secondary.setAlphaF(0.62f);
    // Hides QWidget::palette() from here on, so the ink is read before it.
    const ThemePalette palette = ThemePalette::current();
    const double centreX = width() / 2.0;

    // The pill: symbol and name on a capsule of the sidebar icon colour at 14 %.
    const QFont font = TourFrame::pillFont();
    const QString name = TourPages::name(m_page);
    // 11 of padding, a symbol of 14, a gap of 6, the name and 11 again: a name 60 wide makes a
    // pill of 102. The name therefore starts at 31 and its box is 42 narrower than the pill.
    const double pillWidth = 22 + 14 + 6 + TourPaint::textWidth(name, font);
    const QRectF pill(centreX - pillWidth / 2, top, pillWidth, 26);
    const QColor iconColour = palette.sidebarIcon.color();
    p.save();
    p.setOpacity(pillOpacity());
    QColor ground = iconColour;
    ground.setAlphaF(0.14f);
    TourPaint::capsule(p, pill, ground);
    TourPaint::symbol(p, TourPages::symbol(m_page), QRectF(pill.left() + 11, pill.top() + 6, 14, 14), iconColour);
    TourPaint::text(p, QRectF(pill.left() + 31, pill.top(), pillWidth - 42, 26), name, font, iconColour);
    p.restore();

    // The headline, written out a letter at a time.
    const double headlineBaseline = top + 28 + 8 + 36;
    revealText(p, TourPages::headline(m_page), headlineFont(), ink, centreX, headlineBaseline,
               [this](int k) { return headlineLetter(k); });

    // The line, or the picture's numbered step caption.
    const double lineTop = top + 28 + 8 + 44 + 8;
    const QString line = lineText();
    const int number = stepNumber();
    if (number > 0) {
        const QFontMetricsF m(lineFont());
        // Disc, gap of 9 and caption are centred as one row. With a caption 200 wide around 400,
        // the row is 231 wide and starts at 284.5, and the caption's own centre is 415.5.
        const double captionWidth = m.horizontalAdvance(line);
        const double rowWidth = 22 + 9 + captionWidth;
        const double left = centreX - rowWidth / 2;
        // 3 above and below the disc centre it in the line's height of 28.
        const QRectF disc(left, lineTop + 3, 22, 22);
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(TourPaint::accent());
        p.drawEllipse(disc);
        p.restore();
        TourPaint::text(p, disc, QString::number(number), TourPaint::font(13, QFont::Black), Qt::white, Qt::AlignCenter);
        revealText(p, line, lineFont(), secondary, left + 31 + captionWidth / 2, lineTop + 21,
                   [this](int k) { return lineLetter(k); });
    } else {
        revealText(p, line, lineFont(), secondary, centreX, lineTop + 21,
                   [this](int k) { return lineLetter(k); });
    }
}

QFont TourFrame::pillFont()
{
    // TourPaint::font takes the theme's typeface scale already.
    return TourPaint::font(13, QFont::DemiBold);
}
