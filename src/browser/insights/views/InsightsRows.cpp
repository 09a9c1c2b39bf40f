/*
 * Paints the panel's space rows and hidden items' switch by hand and builds the suggestion card
 * from ordinary child widgets. Rows and switch get their data through setters, which skip equal
 * values, renew the tooltip and accessible name and ask for a repaint; the paint methods then work
 * out the geometry afresh from the current size, fonts and ViewLook. The size hints and the paint
 * methods share the same constants, so a height changed in one must be changed in the other.
 * Clicks leave through QAbstractButton's signals for rows and switch, and through two callbacks
 * for the card.
 */
#include "browser/insights/views/InsightsRows.h"

#include "browser/views/SizeText.h"
#include "browser/views/ViewLook.h"
#include "platform/FileCategory.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/ShortcutAction.h"
#include "settings/ThemeTypeface.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The lookup context is fixed, so the texts of all three widgets sit under the panel's name in the
// translation files; under another context their translations would not be found.
QString rowText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("InsightsPanel", text, comment);
}

// The row's parts, in points.
constexpr qreal kMarkSide = 14;
// The dot is centred in the folder icon's column: (14 - 8) / 2 leaves 3 points on either side, so
// titles line up in both sorts of row.
constexpr qreal kDotSide = 8;
constexpr qreal kRowGap = 8;
constexpr qreal kLineToBar = 5;
constexpr qreal kBarHeight = 5;
constexpr qreal kMinimumBar = 3;
// A long title shrinks this far before it is cut in the middle.
constexpr double kTitleShrink = 0.85;

// Measuring and painting both take their font from here, which keeps the hinted heights in step
// with the drawn text.
QFont calloutFont(std::optional<QFont::Weight> weight = std::nullopt)
{
    return themeWeight(themedFont(TextStyle::callout), weight);
}

// The colour comes by value, so the caller's stays as it was; the alpha replaces the one it had
// rather than multiplying it.
QColor insightsRowsWithAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}


}

// ---- SpaceRow

SpaceRow::SpaceRow(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a mouse click does not move the focus here, so it does not bring up the
    // focus ring.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SpaceRow::setEntry(const Insights::Entry &entry, double share)
{
    // Exact comparison of the shares is enough: a tiny difference costs one more repaint and
    // nothing else.
    if (entry == m_entry && share == m_share)
        return;
    m_entry = entry;
    m_share = share;
    setToolTip(rowText("Open %1").arg(PathText::shown(entry.title)));
    // The two-argument arg() fills both places in one pass, so a title that itself contains "%2"
    // is left as it is; chained calls would put the size into it.
    setAccessibleName(rowText("%1, %2").arg(PathText::shown(entry.title), SizeText::byteCount(entry.bytes)));
    update();
}

// The minimum is applied last, after the share is clamped. In a row 200 wide a share of 0.25 gives
// 50, 1.4 gives 200, and 0.005 gives 1, which is raised to 3 so that the bar stays visible.
qreal SpaceRow::barWidth(double share, qreal width)
{
    return std::max(kMinimumBar, std::clamp(share, 0.0, 1.0) * width);
}

QColor SpaceRow::rowColour(const Insights::Entry &entry, const QColor &fallback)
{
    // Folders are settled first, so a folder's target value is never read as a category name. For
    // other kinds a value that names no category ends at the fallback.
    if (entry.target.kind == Insights::Target::Kind::folder)
        return FileCategories::tint(FileCategory::folders).color();
    if (const auto category = FileCategories::fromRawValue(entry.target.value))
        return FileCategories::tint(*category).color();
    return fallback;
}

QSize SpaceRow::sizeHint() const
{
    const qreal line = std::max<qreal>(kMarkSide, QFontMetricsF(calloutFont()).height());
    return QSize(200, int(std::ceil(line + kLineToBar + kBarHeight)));
}

void SpaceRow::warmCaches(qreal devicePixelRatio)
{
    // Digits, units and a few letters: what sizes and most titles are made of.
    const QString sample = QStringLiteral("0123456789.,  KMGTB bytes kB MB GB TB Folder Documents Images");
    // Must stay the same font that paintEvent falls back to for a long title, or the warmed one is
    // not the one drawn.
    QFont shrunk = calloutFont(QFont::Medium);
    ThemeFonts::setPoints(shrunk, ThemeFonts::pointsOf(shrunk) * kTitleShrink);
    // The results are thrown away on purpose; the calls are made for the loading they cause.
    for (const QFont &font : {calloutFont(), calloutFont(QFont::Medium), shrunk}) {
        const QFontMetricsF metrics(font);
        metrics.horizontalAdvance(sample);
        // Half the sample's own width makes sure the text does not fit, so the eliding path runs
        // too.
        metrics.elidedText(sample, Qt::ElideMiddle, metrics.horizontalAdvance(sample) / 2);
    }
    const QColor secondary = ViewLook::current(nullptr).secondary;
    // The names and the size of 12 repeat what the switch's paintEvent asks for; change them
    // together.
    for (const char *name : {"eye", "eye.slash"})
        Symbols::pixmap(QString::fromLatin1(name), 12, secondary, devicePixelRatio);
}

// A row may get narrow, with its title cut to fit, but its height never goes below the hint, since
// paintEvent takes the text line from what the bar leaves.
QSize SpaceRow::minimumSizeHint() const
{
    return QSize(60, sizeHint().height());
}

void SpaceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    const QColor colour = rowColour(m_entry, look.secondary);
    const qreal width = this->width();
    // The reverse of sizeHint: a row 27 high has a line of 17, its middle at 8.5, and the bar from
    // 22 to 27.
    const qreal line = height() - kLineToBar - kBarHeight;
    const qreal middle = line / 2;

    if (m_entry.target.kind == Insights::Target::Kind::folder) {
        FolderIcon icon;
        icon.width = kMarkSide;
        icon.flat = look.palette.flatFolders;
        icon.devicePixelRatio = devicePixelRatioF();
        icon.paint(&painter, QPointF(0, middle - icon.height() / 2));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF((kMarkSide - kDotSide) / 2, middle - kDotSide / 2, kDotSide, kDotSide));
    }

    // The size stays whole; the title takes what is left.
    const QFont sizeFont = calloutFont();
    const QString sizeText = SizeText::byteCount(m_entry.bytes);
    const qreal sizeWidth = QFontMetricsF(sizeFont).horizontalAdvance(sizeText);
    painter.setFont(sizeFont);
    painter.setPen(look.secondary);
    painter.drawText(QRectF(width - sizeWidth, 0, sizeWidth, line), Qt::AlignRight | Qt::AlignVCenter, sizeText);

    const qreal titleLeft = kMarkSide + kRowGap;
    // With a row of 200 and a size text of 50, the title starts at 22 and gets 200 - 50 - 8 - 22 =
    // 120. In a very narrow row the difference turns negative, hence the floor of 0.
    const qreal titleWidth = std::max<qreal>(0, width - sizeWidth - kRowGap - titleLeft);
    QFont titleFont = calloutFont(QFont::Medium);
    QString title = PathText::shown(m_entry.title);
    // Measured at full size first, so short titles are not shrunk. For 120 points of room, a title
    // of 130 shrinks to about 110 and stays whole, as elidedText returns fitting text unchanged;
    // one of 150 is still about 127 and loses its middle.
    if (QFontMetricsF(titleFont).horizontalAdvance(title) > titleWidth) {
        ThemeFonts::setPoints(titleFont, ThemeFonts::pointsOf(titleFont) * kTitleShrink);
        title = QFontMetricsF(titleFont).elidedText(title, Qt::ElideMiddle, titleWidth);
    }
    painter.setFont(titleFont);
    painter.setPen(look.primary);
    painter.drawText(QRectF(titleLeft, 0, titleWidth, line), Qt::AlignLeft | Qt::AlignVCenter, title);

    const QRectF track(0, line + kLineToBar, width, kBarHeight);
    painter.setPen(Qt::NoPen);
    // The faint track spans the whole width and goes first; the coloured bar is painted over its
    // left part.
    painter.setBrush(insightsRowsWithAlpha(look.primary, 0.07));
    painter.drawRoundedRect(track, kBarHeight / 2, kBarHeight / 2);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(barWidth(m_share, width), kBarHeight)), kBarHeight / 2,
                            kBarHeight / 2);

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(look.accent, 1.5));
        // The pen is 1.5 wide and centred on its path, so an inset of half that keeps the whole
        // ring inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
}

// ---- HiddenItemsSwitch

namespace {

constexpr qreal kSwitchTop = 4;
constexpr QSizeF kTrack(26, 15);
// As wide as the rows' mark column, so the switch's title starts at 22 like the titles of the
// rows.
constexpr qreal kSymbolFrame = 14;

}

HiddenItemsSwitch::HiddenItemsSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Needed here because setBytes returns early for 0, the starting value: without it a switch
    // with no hidden bytes would have no tooltip or accessible name.
    describe();
}

void HiddenItemsSwitch::setBytes(qint64 bytes)
{
    if (bytes == m_bytes)
        return;
    m_bytes = bytes;
    describe();
    update();
}

// Qt calls this when the state is set from code through setChecked; the tooltip depends on the
// state and has to follow it.
void HiddenItemsSwitch::checkStateSet()
{
    describe();
    update();
}

// The path of a click, during which Qt does not call checkStateSet, so the words are renewed here
// as well. The base call comes first because it flips the state that describe reads.
void HiddenItemsSwitch::nextCheckState()
{
    QAbstractButton::nextCheckState();
    describe();
}

void HiddenItemsSwitch::describe()
{
    const QString keys = ShortcutActions::shortcutText(ShortcutAction::hiddenFiles);
    setToolTip(isChecked() ? rowText("Hide hidden files again (%1)").arg(keys)
                           : rowText("Show hidden files, such as Library, to see what takes the space (%1)").arg(keys));
    setAccessibleName(rowText("Show hidden items, %1").arg(SizeText::byteCount(m_bytes)));
}

QSize HiddenItemsSwitch::sizeHint() const
{
    // The taller of track and text decides: with a font 17 high the hint is 4 + 17 = 21.
    const qreal line = std::max(kTrack.height(), QFontMetricsF(calloutFont()).height());
    return QSize(200, int(std::ceil(kSwitchTop + line)));
}

void HiddenItemsSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    // The strip above stays empty as a gap; symbol, title, size and track are all centred on the
    // middle of the rest.
    const QRectF area = QRectF(rect()).adjusted(0, kSwitchTop, 0, 0);
    const qreal middle = area.center().y();

    const QPixmap eye = Symbols::pixmap(isChecked() ? QStringLiteral("eye") : QStringLiteral("eye.slash"), 12,
                                        look.secondary, devicePixelRatioF());
    painter.drawPixmap(QPointF((kSymbolFrame - 12) / 2, middle - 6), eye);

    const QFont titleFont = calloutFont(QFont::Medium);
    painter.setFont(titleFont);
    painter.setPen(look.primary);
    const QString title = rowText("Hidden items");
    const qreal titleLeft = kSymbolFrame + kRowGap;
    const qreal titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title);
    // The extra point keeps a rounded advance from clipping the last letter.
    painter.drawText(QRectF(titleLeft, area.top(), titleWidth + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter, title);

    // The switch sits at the trailing edge; the size, while off, just before it.
    const QRectF track(area.right() - kTrack.width(), middle - kTrack.height() / 2, kTrack.width(), kTrack.height());
    if (!isChecked()) {
        const QFont sizeFont = calloutFont();
        painter.setFont(sizeFont);
        painter.setPen(look.secondary);
        const qreal right = track.left() - 6;
        // Fills the room between title and track with 6 points clear on both sides. In a width of
        // 200 the track starts at 174, so after a title of 80 the size gets 108 to 168, set
        // against its right end; with no room left the width is 0.
        painter.drawText(QRectF(titleLeft + titleWidth + 6, area.top(), std::max<qreal>(0, right - titleLeft - titleWidth - 6),
                                area.height()),
                         Qt::AlignRight | Qt::AlignVCenter, SizeText::byteCount(m_bytes));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? look.accent : insightsRowsWithAlpha(look.primary, 0.18));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob is 12 across, leaving 1.5 around it in the track of 15. At a width of 200 its left
    // edge is at 186.5 when on and 175.5 when off.
    const qreal knob = track.height() - 3;
    const qreal knobLeft = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(knobLeft, track.top() + 1.5, knob, knob));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(look.accent, 1.5));
        painter.drawRoundedRect(track.adjusted(-2, -2, 2, 2), track.height() / 2 + 2, track.height() / 2 + 2);
    }
}

// ---- SuggestionCard

namespace {

constexpr int kCardPadding = 12;
constexpr int kCardSpacing = 10;
constexpr qreal kInsightsRowsCardRadius = 10;
// This width plus the top row's spacing of 10 makes the 28 of kActionIndent; change the three
// together.
constexpr int kCardSymbolFrame = 18;
// The action button lines up with the title past the symbol.
constexpr int kActionIndent = 28;

}

// The content is fixed for the card's life: there is no setter, so another suggestion needs
// another card. Both callbacks must be set, since calling an empty std::function throws. Text and
// symbol colours are taken once here, while paintEvent reads the look at each paint.
SuggestionCard::SuggestionCard(const DownloadSuggestion &suggestion, std::function<void()> act,
                               std::function<void()> dismiss, QWidget *parent)
    : QFrame(parent), m_suggestion(suggestion)
{
    setObjectName(QStringLiteral("suggestionCard"));
    setAccessibleName(suggestion.title);
    const ViewLook look = ViewLook::current(this);
    QPalette secondary = palette();
    // QLabel draws its text with WindowText, so this copy of the palette dims the detail label and
    // leaves the title alone.
    secondary.setColor(QPalette::WindowText, look.secondary);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(kCardSpacing);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *symbol = new QLabel(this);
    symbol->setFixedWidth(kCardSymbolFrame);
    symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    symbol->setPixmap(Symbols::pixmap(suggestion.symbol, 16, look.secondary, devicePixelRatioF()));
    // A reader says what the picture stands for.
    switch (suggestion.kind) {
    case DownloadSuggestion::Kind::installers:
        symbol->setAccessibleName(rowText("Installers"));
        break;
    case DownloadSuggestion::Kind::duplicates:
        symbol->setAccessibleName(rowText("Duplicates"));
        break;
    case DownloadSuggestion::Kind::old:
        symbol->setAccessibleName(rowText("Old files"));
        break;
    }
    top->addWidget(symbol, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(suggestion.title, this);
    title->setTextFormat(Qt::PlainText); // titles and details may hold names; shown as typed
    title->setFont(themeWeight(themedFont(TextStyle::body), QFont::DemiBold));
    title->setWordWrap(true);
    texts->addWidget(title);
    m_detail = new QLabel(suggestion.detail, this);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setFont(themedFont(TextStyle::caption));
    m_detail->setPalette(secondary);
    m_detail->setWordWrap(true); // its full height, never cut
    texts->addWidget(m_detail);
    // The stretch gives the texts the spare width, which holds the close button at the trailing
    // edge and lets the labels wrap in between.
    top->addLayout(texts, 1);
    top->addSpacing(4);

    m_close = new QToolButton(this);
    m_close->setAutoRaise(true);
    m_close->setIcon(QIcon(Symbols::pixmap(QStringLiteral("xmark"), 12, look.secondary, devicePixelRatioF())));
    m_close->setIconSize(QSize(12, 12));
    m_close->setAccessibleName(rowText("Dismiss"));
    m_close->setToolTip(rowText("Dismiss"));
    m_close->setCursor(Qt::PointingHandCursor);
    // The lambda keeps its own copy of the callback, and with the card as context the connection
    // ends when the card does.
    connect(m_close, &QToolButton::clicked, this, [dismiss] { dismiss(); });
    top->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(top);

    auto *actionRow = new QHBoxLayout;
    actionRow->setContentsMargins(kActionIndent, 0, 0, 0);
    m_action = new QPushButton(suggestion.actionTitle, this);
    m_action->setAccessibleName(suggestion.actionTitle);
    connect(m_action, &QPushButton::clicked, this, [act] { act(); });
    actionRow->addWidget(m_action);
    // Takes up the rest of the row, so the button keeps its natural width.
    actionRow->addStretch(1);
    column->addLayout(actionRow);
}

// Replaces QFrame's own drawing, so frame styles have no effect here. The fill goes first and the
// one-point rim over it; the child widgets paint themselves on top.
void SuggestionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewLook look = ViewLook::current(this);
    const QRectF box = QRectF(rect());
    NameText::fillRounded(painter, box, kInsightsRowsCardRadius, insightsRowsWithAlpha(look.primary, 0.05));
    NameText::strokeRoundedInside(painter, box, kInsightsRowsCardRadius, 1, insightsRowsWithAlpha(look.primary, 0.08));
}
