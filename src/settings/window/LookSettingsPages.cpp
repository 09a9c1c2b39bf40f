/*
 * Builds the two settings pages for looks, motion and sound, along with the folder style cards and
 * colour rows that they are made of. Each control writes its choice to AppSettings, and the
 * settings' change signals bring the controls back in step, so two places showing the same setting
 * agree. The lambdas hold the settings by reference, so the settings have to outlive the widgets.
 * registerPages() hands the pages and their search entries to the settings window, while
 * folderStyleRow() and colourRow() also give out compact forms of the rows.
 */
#include "settings/window/LookSettingsPages.h"

#include "settings/ThemeTypeface.h"

#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/AppearanceChoice.h"
#include "settings/ClickSound.h"
#include "settings/DesktopSettingsFollower.h"
#include "settings/FolderIcon.h"
#include "settings/FolderPalette.h"
#include "settings/FolderStyle.h"
#include "settings/InterfaceSounds.h"
#include "settings/MotionStyle.h"
#include "settings/SettingsSearch.h"
#include "settings/ThemePalette.h"
#include "settings/views/MotionStyleCards.h"
#include "settings/views/ViewColours.h"
#include "settings/window/SettingsWindow.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QConicalGradient>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace {

QString lookTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("LookSettings", text, comment);
}

// A round colour swatch; a ring while chosen. `rgb` none draws the desktop's colour wheel.
class Swatch : public QAbstractButton {
public:
    // A round swatch of 18 points, 16 in the compact form, padded by 2.
    Swatch(std::optional<quint32> rgb, const QString &name, QWidget *parent, bool compact = false)
        : QAbstractButton(parent), m_rgb(rgb)
    {
        setObjectName(QStringLiteral("swatch"));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setToolTip(name);
        setAccessibleName(name);
        // With 2 taken off on each side this leaves a circle of 18 or 16, and the ring is drawn in
        // that margin.
        setFixedSize(compact ? QSize(20, 20) : QSize(22, 22));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (m_rgb) {
            // fromRgb() ignores the alpha byte, so a plain 0xRRGGBB value paints opaque.
            painter.setBrush(QColor::fromRgb(*m_rgb));
        } else {
            // The sweep starts at the top (90 degrees). The seven colours stand at 0, 1/7, 2/7 and
            // so on to 6/7, and red comes again at 1 so that the wheel closes without a seam.
            QConicalGradient wheel(circle.center(), 90);
            const QColor stops[] = {Qt::red, QColor(255, 149, 0), Qt::yellow, Qt::green, Qt::blue, QColor(175, 82, 222),
                                    QColor(255, 45, 85)};
            for (int i = 0; i < 7; ++i)
                wheel.setColorAt(i / 7.0, stops[i]);
            wheel.setColorAt(1, Qt::red);
            painter.setBrush(wheel);
        }
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(circle);
        // A chosen swatch has the stronger ring (0.75); one that merely has the keyboard's focus
        // gets 0.4. The pen of 2 on an inset of 1 fills just the margin round the circle.
        if (isChecked() || hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), isChecked() ? 0.75 : 0.4), 2));
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }

private:
    std::optional<quint32> m_rgb;
};

// The folder colour row's default: the folder the default colour gives in the chosen look
// (the desktop's own folder for its look, else the program's purple), ringed while chosen.
class DefaultFolderSwatch : public QAbstractButton {
public:
    DefaultFolderSwatch(AppSettings &settings, bool compact, QWidget *parent)
        : QAbstractButton(parent), m_settings(settings), m_compact(compact)
    {
        setObjectName(QStringLiteral("defaultSwatch"));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(lookTr("Default colour"));
        // The same box as Swatch, so the default lines up with the presets beside it.
        setFixedSize(compact ? QSize(20, 20) : QSize(22, 22));
        followLook();
        // The picture and the tooltip both depend on the folder style, which can change from the
        // cards or from elsewhere while this row is open.
        connect(&settings, &AppSettings::folderStyleChanged, this, [this] {
            followLook();
            update();
        });
    }
    // Read from the settings on each call and not stored, so painting and tooltip follow the same
    // value.
    bool showsOwnFolder() const { return m_settings.folderStyle() == FolderStyle::fileManager; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        FolderIcon icon;
        icon.width = m_compact ? 18 : 20;
        icon.devicePixelRatio = devicePixelRatioF();
        if (showsOwnFolder()) {
            // The desktop's own folder, in its own colour.
            FolderPalette own = FolderPalette::purple();
            // Works on a copy of the purple palette; without a base colour the folder is drawn
            // untinted.
            own.base.reset();
            own.id = QStringLiteral("own");
            icon.style = FolderStyle::fileManager;
            icon.palette = own;
        } else {
            icon.style = FolderStyle::flat;
            icon.palette = FolderPalette::purple();
        }
        // Centred in the box: an icon 20 wide in 22 starts at 1, one 18 wide in 20 as well.
        icon.paint(&painter, QPointF((width() - icon.width) / 2.0, (height() - icon.height()) / 2.0));
        if (isChecked() || hasFocus()) {
            QPainterPath ring;
            ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
            painter.setPen(QPen(ViewColours::withAlpha(ViewColours::primary(this), isChecked() ? 0.75 : 0.4), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(ring);
        }
    }

private:
    void followLook()
    {
        setToolTip(showsOwnFolder() ? lookTr("Default: the desktop’s own folder colour") : lookTr("Default: Quendo's purple"));
    }

    AppSettings &m_settings;
    bool m_compact;
};


QLabel *fixedLabel(const QString &text, int width, QWidget *parent)
{
    // Labels of a group line up at `width`; a longer text, or a larger text scale, widens it.
    auto *label = new QLabel(text, parent);
    label->setMinimumWidth(width);
    return label;
}

// A row of colour choices: the default, the presets and "Another colour…".
QWidget *makeColourRow(AppSettings &settings, bool accent, bool compact = false)
{
    auto *row = new QWidget;
    row->setObjectName(accent ? QStringLiteral("accentRow") : QStringLiteral("folderColourRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(compact ? 6 : 8);
    // The compact accent row has no room for its label beside the desktop's word, which says
    // what its first swatch does; its group's title names the row.
    if (!(compact && accent))
        line->addWidget(fixedLabel(lookTr("Colour"), compact ? 50 : 60, row));
    // `current` and `set` hide which of the two settings the row serves, so the code below is
    // shared by accent and folder colour. In both, no value means the default.
    auto current = [&settings, accent] { return accent ? settings.accentColour() : settings.folderColour(); };
    auto set = [&settings, accent](std::optional<quint32> rgb) {
        accent ? settings.setAccentColour(rgb) : settings.setFolderColour(rgb);
    };
    // Pairs each button with the value it stands for; the fallback has none, which is how
    // "default" is stored.
    QList<std::pair<QAbstractButton *, std::optional<quint32>>> swatches;
    QAbstractButton *fallback = nullptr;
    QLabel *desktop = nullptr;
    if (accent) {
        fallback = new Swatch(std::nullopt, lookTr("The desktop's accent colour"), row, compact);
        fallback->setObjectName(QStringLiteral("defaultSwatch"));
    } else {
        fallback = new DefaultFolderSwatch(settings, compact, row);
    }
    line->addWidget(fallback);
    swatches.append({fallback, std::nullopt});
    if (accent) {
        desktop = new QLabel(lookTr("Desktop's"), row);
        desktop->setObjectName(QStringLiteral("desktopAccent"));
        line->addWidget(desktop);
    }
    if (accent) {
        auto *divider = new QFrame(row);
        divider->setFrameShape(QFrame::VLine);
        divider->setFixedHeight(16);
        line->addWidget(divider);
    }
    for (const AppearanceSettings::Preset &preset : AppearanceSettings::presets()) {
        // The purple preset carries the program's name in the accent row alone; among the folder
        // colours it is plain "Purple". The value must match the first entry of presets().
        const QString name = accent && preset.rgb == 0x6B56DC ? lookTr("Quendo's purple") : lookTr(preset.name);
        auto *swatch = new Swatch(preset.rgb, name, row, compact);
        line->addWidget(swatch);
        swatches.append({swatch, preset.rgb});
    }
    auto *other = new QToolButton(row);
    other->setObjectName(QStringLiteral("anotherColour"));
    other->setText(lookTr("Another colour…"));
    other->setAccessibleName(accent ? lookTr("Another accent colour") : lookTr("Another colour"));
    line->addWidget(other);
    other->setVisible(!compact); // the compact row offers the presets alone
    line->addStretch(1);
    // Copies the list of swatches, so it has to be made after the last one is added. A colour from
    // the dialog that equals no preset leaves every swatch unringed; one that happens to equal a
    // preset rings that preset.
    auto refresh = [swatches, current, desktop] {
        const std::optional<quint32> chosen = current();
        for (const auto &[swatch, rgb] : swatches)
            swatch->setChecked(rgb == chosen);
        // The desktop's accent is named in bold while it is the one in force.
        if (desktop) {
            QFont font = desktop->font();
            ThemeFonts::setPoints(font, 11.5);
            // A chosen colour means the desktop's accent is not in force, hence the normal weight.
            font.setWeight(chosen ? QFont::Normal : QFont::DemiBold);
            desktop->setFont(font);
        }
    };
    refresh();
    // The row is the context object, so these connections end with it. `rgb = rgb` makes a real
    // copy, as a structured binding cannot be captured by its bare name before C++20.
    for (const auto &[swatch, rgb] : swatches)
        QObject::connect(swatch, &QAbstractButton::clicked, row, [set, rgb = rgb, refresh] {
            set(rgb);
            // Clicking the swatch already chosen toggles its check off, and the value stays the
            // same; refreshing here restores the ring without relying on a change signal.
            refresh();
        });
    QObject::connect(other, &QToolButton::clicked, row, [row, set, current, refresh, accent] {
        // The dialog opens on the colour in force: the chosen one, else the accent now drawn, or
        // the purple for folders.
        const QColor start = QColor::fromRgb(current().value_or(accent ? ViewColours::accent().rgb() : 0x6B56DC));
        // The dialog is modal: the call returns once it is closed, with an invalid colour when it
        // was cancelled, and then the setting is left alone.
        const QColor picked = QColorDialog::getColor(start, row->window(), lookTr("Another colour…"));
        if (!picked.isValid())
            return;
        if (const std::optional<quint32> rgb = AppearanceSettings::colourToRgb(picked))
            set(rgb);
        refresh();
    });
    // Keeps the row right when the colour is changed elsewhere, for instance in another row built
    // for the same setting.
    if (accent)
        QObject::connect(&settings, &AppSettings::accentColourChanged, row, refresh);
    else
        QObject::connect(&settings, &AppSettings::folderColourChanged, row, refresh);
    return row;
}

QString motionSecondLine()
{
    return lookTr("Click sound plays as a folder opens, with Sound effects on.");
}

}

FolderStyleCard::FolderStyleCard(FolderStyle style, QWidget *parent, bool compact)
    : QAbstractButton(parent), m_style(style), m_compact(compact)
{
    setObjectName(QStringLiteral("folderStyle"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Gives the card its fixed size at once, so the layout has it before the card is first shown;
    // the compact and regular forms are both measured there.
    fitToText();
    setAccessibleName(FolderStyles::title(style) + lookTr(" folders"));
    // Another text scale: the compact card grows with its title (queued, once fonts follow).
    connect(&DesktopSettingsFollower::shared(), &DesktopSettingsFollower::fontChanged, this, &FolderStyleCard::fitToText,
            Qt::QueuedConnection);
}

// Sets m_titleHeight and the fixed size together; titleRect() and captionRect() are worked out
// from them, so a change of insets in one place has to be made in the others.
void FolderStyleCard::fitToText()
{
    // The compact card's title has one line under the icon; it and its room grow by the text
    // scale, as the title does.
    if (m_compact) {
        // 44 above the title for the icon, the title's line, then 4 below. With scaledLength()
        // leaving 78 and 20 as they are, the card is 78 by 68.
        setFixedSize(ThemeFonts::scaledLength(78), 44 + ThemeFonts::scaledLength(20) + 4);
        return;
    }
    // The regular card grows with the text scale, and further where a look's title or
    // caption needs it, so the four cards stay alike and each text stands whole.
    QFont title = titleFont();
    // Measured bold whatever the card's state, as a card turns bold when chosen and must not
    // change its size then.
    title.setWeight(QFont::DemiBold);
    const QFontMetricsF titleMetrics(title);
    const QFontMetricsF captionMetrics(captionFont());
    // The widest title among all styles decides, plus the 4 on each side that titleRect() leaves
    // free. A title of 140 makes each regular card 148 wide, if the scaled 132 is less.
    int width = ThemeFonts::scaledLength(132);
    for (FolderStyle style : FolderStyles::all())
        width = std::max(width, int(std::ceil(titleMetrics.horizontalAdvance(FolderStyles::title(style)))) + 2 * 4);
    // Captions wrap, so their height depends on the width and can be measured only after that is
    // final. The 12 taken off are the 6 on each side in captionRect(); the 1000 is merely ample
    // height.
    double caption = ThemeFonts::scaledLength(kCaptionHeight);
    for (FolderStyle style : FolderStyles::all())
        caption = std::max(caption, captionMetrics.boundingRect(QRectF(0, 0, width - 12, 1000), kCaptionFlags,
                                                                FolderStyles::caption(style)).height());
    m_titleHeight = std::max<double>(ThemeFonts::scaledLength(kTitleHeight), std::ceil(titleMetrics.height()));
    // The last 1 is the one captionRect() takes off at the bottom. Rounding up after adding leaves
    // the caption at least the height measured.
    setFixedSize(width, kTitleTop + int(std::ceil(m_titleHeight + caption)) + 1);
}

QFont FolderStyleCard::titleFont() const
{
    QFont title = font();
    ThemeFonts::setPoints(title, m_compact ? 11 : 12); // sizes are points, drawn as logical pixels
    // The weight follows the check mark, so callers that measure set DemiBold themselves.
    title.setWeight(isChecked() ? QFont::DemiBold : QFont::Normal);
    return title;
}

QRectF FolderStyleCard::titleRect() const
{
    // The compact card is narrow: its title may use all but 2 points on each side.
    if (m_compact)
        return QRectF(2, 44, width() - 4, ThemeFonts::scaledLength(20));
    // Depends on m_titleHeight, so it is right only after fitToText() has run, as it does in the
    // constructor.
    return QRectF(4, kTitleTop, width() - 8, m_titleHeight);
}

QString FolderStyleCard::caption() const
{
    return m_compact ? QString() : FolderStyles::caption(m_style);
}

QFont FolderStyleCard::captionFont() const
{
    QFont caption = font();
    ThemeFonts::setPoints(caption, 10.5);
    return caption;
}

QRectF FolderStyleCard::captionRect() const
{
    // The caption takes what is left below the title, less 1 at the bottom.
    const double top = kTitleTop + m_titleHeight;
    return QRectF(6, top, width() - 12, height() - top - 1);
}

// Checks the drawn geometry against the texts without changing anything: the title must fit in
// width and height and come through elidedText() whole, and the regular card's caption must fit
// its box once wrapped.
bool FolderStyleCard::textsFit() const
{
    // Measured in the chosen card's bolder title, the wider of the two.
    QFont font = titleFont();
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF title(font);
    const QRectF titleBox = titleRect();
    const QString name = FolderStyles::title(m_style);
    if (title.horizontalAdvance(name) > titleBox.width() || title.height() > titleBox.height()
        || title.elidedText(name, Qt::ElideRight, titleBox.width()) != name)
        return false;
    if (m_compact)
        return true;
    const QRectF needed = QFontMetricsF(captionFont()).boundingRect(captionRect(), kCaptionFlags, caption());
    // Half a point of tolerance in the width absorbs rounding in the font metrics.
    return needed.height() <= captionRect().height() && needed.width() <= captionRect().width() + 0.5;
}

void FolderStyleCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half of the chosen outline's 2.5, so that the thick stroke is not cut off at the
    // edge; the thin one uses the same shape, and the card does not jump when chosen.
    shape.addRoundedRect(QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25), 10, 10);
    painter.fillPath(shape, ViewColours::withAlpha(ViewColours::primary(this), 0.04));
    painter.setPen(isChecked() ? QPen(ViewColours::accent(), 2.5) : QPen(ViewColours::withAlpha(ViewColours::primary(this), 0.12), 1));
    painter.drawPath(shape);
    FolderIcon icon;
    icon.width = m_compact ? 34 : 56;
    icon.style = m_style;
    icon.devicePixelRatio = devicePixelRatioF();
    // The icon is centred across and starts 10 from the top in both forms; the compact one, 34
    // wide, has to end above the title at 44.
    icon.paint(&painter, QPointF((width() - icon.width) / 2.0, 10));
    painter.setFont(titleFont());
    painter.setPen(ViewColours::primary(this));
    const QRectF titleBox = titleRect();
    // Shortens the title as a last resort. textsFit() makes the same call to tell whether that
    // happens.
    const QString name = QFontMetricsF(painter.font()).elidedText(FolderStyles::title(m_style), Qt::ElideRight, titleBox.width());
    painter.drawText(titleBox, Qt::AlignCenter, name);
    if (m_compact)
        return;
    // Uses the same font, box and flags as fitToText() and textsFit(), so the caption wraps as it
    // was measured.
    painter.setFont(captionFont());
    painter.setPen(ViewColours::secondary(this));
    painter.drawText(captionRect(), kCaptionFlags, caption());
}

QList<AppearanceSettings::Preset> AppearanceSettings::presets()
{
    // QT_TRANSLATE_NOOP only marks the names for the translators; they stay English here and are
    // translated by lookTr() where a swatch is made, in the same context.
    return {{0x6B56DC, QT_TRANSLATE_NOOP("LookSettings", "Purple")}, {0xD97706, QT_TRANSLATE_NOOP("LookSettings", "Amber")},
            {0x0F9D8A, QT_TRANSLATE_NOOP("LookSettings", "Teal")},   {0xD9467A, QT_TRANSLATE_NOOP("LookSettings", "Pink")},
            {0x2F6FDB, QT_TRANSLATE_NOOP("LookSettings", "Blue")},   {0x2E9E5B, QT_TRANSLATE_NOOP("LookSettings", "Green")},
            {0xE5484D, QT_TRANSLATE_NOOP("LookSettings", "Red")},    {0x6B7280, QT_TRANSLATE_NOOP("LookSettings", "Grey")}};
}

// Packs a colour as 0xRRGGBB and drops its alpha. Red 107, green 86 and blue 220 give 107 * 65536
// + 86 * 256 + 220 = 0x6B56DC, the form of the presets, so that comparing with them works.
std::optional<quint32> AppearanceSettings::colourToRgb(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    if (!rgb.isValid())
        return std::nullopt;
    // Channels can lie outside 0 to 1 in extended RGB; they are clamped, as an overflow would
    // otherwise spill into the neighbouring channel.
    auto byte = [](float value) -> quint32 {
        if (value <= 0)
            return 0;
        return quint32(std::lround(std::min(value, 1.0f) * 255.0));
    };
    return byte(rgb.redF()) * 65536 + byte(rgb.greenF()) * 256 + byte(rgb.blueF());
}

AppearanceSettings::AppearanceSettings(AppSettings &settings, QWidget *parent)
    : SettingsForm(lookTr("Appearance"), lookTr("Light or dark, the accent and how folders look."), parent)
{
    setObjectName(QStringLiteral("appearanceSettings"));
    // The segments know only positions: index 0 is the computer's look, 1 light, 2 dark. This list
    // and the labels below must keep the same order.
    const QList<AppearanceChoice> choices{AppearanceChoice::system, AppearanceChoice::light, AppearanceChoice::dark};
    auto *light = new SettingsGroup(lookTr("Light or Dark"), this);
    auto *looks = new SettingsSegments(
        lookTr("Quendo looks"), {lookTr("As the computer"), lookTr("Light"), lookTr("Dark")},
        int(choices.indexOf(settings.appearance())),
        [&settings, choices](int index) { settings.setAppearance(choices.value(index)); });
    looks->setObjectName(QStringLiteral("appearance"));
    // Moves the segments when the appearance is changed elsewhere than on this page.
    connect(&settings, &AppSettings::appearanceChanged, looks,
            [&settings, looks, choices] { looks->setCurrent(int(choices.indexOf(settings.appearance()))); });
    light->addRow(new SettingsRow(lookTr("Quendo looks"), std::nullopt, looks));
    addGroup(light);

    auto *folders = new SettingsGroup(lookTr("Folders"), this);
    QWidget *cards = LookSettingsPages::folderStyleRow(settings, false);
    folders->addRow(settingsRowFrame(cards));
    // The folder colours come first with `accent` false; the accent group further down uses the
    // same builder with true.
    folders->addRow(settingsRowFrame(makeColourRow(settings, false)));
    folders->setFooter(new SettingsFooter(
        lookTr("Every folder Quendo shows: the icon view, lists and columns, the sidebar, the Drop Shelf and Peek. "
               "Workspaces keep their own colours. The last look is the desktop's own folder, in its colour or the "
               "one picked.")));
    addGroup(folders);

    auto *accent = new SettingsGroup(lookTr("Accent"), this);
    accent->addRow(settingsRowFrame(makeColourRow(settings, true)));
    accent->setFooter(new SettingsFooter(
        lookTr("Highlights, buttons, switches, the sidebar's icons and the git pill. Desktop's follows the accent "
               "colour of your desktop's settings.")));
    addGroup(accent);
}

QString MotionAndSoundSettings::motionFooter(bool reduceMotion, bool motionIsNone)
{
    // With no motion style chosen there is no movement to explain, so the usual hint stands even
    // under Reduce Motion.
    if (reduceMotion && !motionIsNone)
        return lookTr("Reduce Motion is on in the desktop's settings, so Quendo only fades.");
    return lookTr("Point at a style to see it; click to use it.");
}

MotionAndSoundSettings::MotionAndSoundSettings(AppSettings &settings, QWidget *parent)
    : SettingsForm(lookTr("Motion and Sound"), lookTr("How things move as you go around, and the sounds Quendo makes."),
                   parent)
{
    setObjectName(QStringLiteral("motionAndSoundSettings"));
    auto *motion = new SettingsGroup(lookTr("Motion"), this);
    motion->addRow(settingsRowFrame(new MotionStyleCards));
    auto *motionNote = new SettingsFooter(
        motionFooter(SystemLook::shared().reduceMotion(), settings.motion() == MotionStyle::none));
    motionNote->setObjectName(QStringLiteral("motionFooter"));
    motion->setFooter(motionNote);
    // The footer depends on the chosen style as well: going to or from "none" can change its
    // sentence, so it is worked out anew.
    connect(&settings, &AppSettings::motionChanged, motionNote, [&settings, motionNote] {
        motionNote->setText(motionFooter(SystemLook::shared().reduceMotion(), settings.motion() == MotionStyle::none));
    });
    addGroup(motion);

    auto *sounds = new SettingsGroup(lookTr("Sounds"), this);
    // The switch writes the setting and nothing more; the click sound row below hears of it
    // through soundEffectsChanged.
    auto *effects = new SettingsSwitch(
        lookTr("Sound effects"),
        lookTr("When something goes to the Trash or the Trash is emptied, a move is done, files "
               "land on the Drop Shelf, and Tidy or Free Up Space is done"),
        settings.soundEffects(), [&settings](bool on) { settings.setSoundEffects(on); });
    effects->setObjectName(QStringLiteral("soundEffects"));
    sounds->addRow(effects);

    // One list serves titles, picker positions and the way back from a position to a sound, so
    // these cannot drift apart.
    const QList<ClickSound> clicks = ClickSounds::all();
    QStringList titles;
    for (ClickSound sound : clicks)
        titles << ClickSounds::title(sound);
    auto *controls = new QWidget;
    auto *line = new QHBoxLayout(controls);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto *volume = new QSlider(Qt::Horizontal, controls);
    volume->setObjectName(QStringLiteral("clickVolume"));
    volume->setAccessibleName(lookTr("Click sound volume"));
    volume->setRange(10, 100);
    volume->setFixedWidth(90);
    // The slider counts in percent: a stored 0.35 shows as 35. A value below its minimum is raised
    // to 10 on the slider, but since valueChanged is connected only further down, that does not
    // write to the settings.
    volume->setValue(int(std::lround(settings.clickVolume() * 100)));
    auto *quiet = new QLabel(controls);
    quiet->setPixmap(Symbols::pixmap(QStringLiteral("speaker.fill"), 12, ViewColours::secondary(controls)));
    auto *loud = new QLabel(controls);
    loud->setPixmap(Symbols::pixmap(QStringLiteral("speaker.wave.2.fill"), 12, ViewColours::secondary(controls)));
    auto *picker = new SettingsSegments(lookTr("Click sound"), titles, int(clicks.indexOf(settings.clickSound())),
                                        [&settings, clicks](int index) {
                                            // The choice is stored first and then played once as a
                                            // sample; "off" has nothing to play.
                                            const ClickSound sound = clicks.value(index);
                                            settings.setClickSound(sound);
                                            if (sound != ClickSound::off)
                                                ClickSounds::play(sound, settings.clickVolume());
                                        });
    picker->setObjectName(QStringLiteral("clickSound"));
    line->addWidget(picker);
    line->addWidget(quiet);
    line->addWidget(volume);
    line->addWidget(loud);
    // The slider and its two speakers have a use only with a sound chosen. It is called once for
    // the start and again on each change of the click sound.
    auto showVolume = [&settings, quiet, volume, loud] {
        const bool on = settings.clickSound() != ClickSound::off;
        quiet->setVisible(on);
        volume->setVisible(on);
        loud->setVisible(on);
    };
    showVolume();
    connect(volume, &QSlider::valueChanged, volume, [&settings](int value) { settings.setClickVolume(value / 100.0); });
    // The sample plays when a drag ends, not at each step, and by then valueChanged has stored the
    // new volume. Changes by keyboard are stored without a sample.
    connect(volume, &QSlider::sliderReleased, volume,
            [&settings] { ClickSounds::play(settings.clickSound(), settings.clickVolume()); });
    // Also runs for the picker's own choice, and so hides or shows the volume then.
    connect(&settings, &AppSettings::clickSoundChanged, controls, [&settings, picker, clicks, showVolume] {
        picker->setCurrent(int(clicks.indexOf(settings.clickSound())));
        showVolume();
    });
    auto *click = new SettingsRow(lookTr("Click sound"), std::nullopt, controls);
    click->setObjectName(QStringLiteral("clickSoundRow"));
    // Set once for the start, then kept by the signal below: without sound effects the whole row,
    // picker and slider included, is disabled.
    click->setEnabled(settings.soundEffects());
    connect(&settings, &AppSettings::soundEffectsChanged, click,
            [&settings, click] { click->setEnabled(settings.soundEffects()); });
    sounds->addRow(click);
    sounds->setFooter(new SettingsFooter(
        lookTr("Only while the desktop's event sounds are on, at its alert volume.") + u' '
        + motionSecondLine()));
    addGroup(sounds);
}

namespace LookSettingsPages {

QWidget *folderStyleRow(AppSettings &settings, bool compact)
{
    auto *cards = new QWidget;
    cards->setObjectName(QStringLiteral("folderStyles"));
    auto *cardLine = new QHBoxLayout(cards);
    cardLine->setContentsMargins(0, 0, 0, 0);
    cardLine->setSpacing(compact ? 6 : 10);
    QList<std::pair<FolderStyleCard *, FolderStyle>> all;
    // The cards stand in the order written here. The page's footer speaks of the last look as the
    // desktop's own folder, so fileManager has to stay at the end.
    for (FolderStyle style : {FolderStyle::glass, FolderStyle::plain, FolderStyle::flat, FolderStyle::fileManager}) {
        auto *card = new FolderStyleCard(style, cards, compact);
        cardLine->addWidget(card);
        all.append({card, style});
    }
    cardLine->addStretch(1);
    // Checks exactly the card whose style is stored. The buttons are in no exclusive group, so
    // this is what unchecks the others.
    auto refreshCards = [&settings, all] {
        for (const auto &[card, style] : all)
            card->setChecked(settings.folderStyle() == style);
    };
    refreshCards();
    for (const auto &[card, style] : all)
        QObject::connect(card, &QAbstractButton::clicked, cards, [&settings, style = style, refreshCards] {
            // The refresh after it is needed when the chosen card is clicked again: the click has
            // unchecked it, though the style is the same.
            settings.setFolderStyle(style);
            refreshCards();
        });
    QObject::connect(&settings, &AppSettings::folderStyleChanged, cards, refreshCards);
    return cards;
}

// Opens the file's own builder to other callers, such as one that wants the compact row.
QWidget *colourRow(AppSettings &settings, bool accent, bool compact)
{
    return makeColourRow(settings, accent, compact);
}

void registerPages()
{
    SettingsWindow::registerPage(SettingsPage::appearance,
                                 [](QWidget *parent) { return new AppearanceSettings(AppSettings::shared(), parent); });
    SettingsWindow::registerPage(SettingsPage::motionAndSound, [](QWidget *parent) {
        return new MotionAndSoundSettings(AppSettings::shared(), parent);
    });
    using E = SettingsSearch::Entry;
    // Titles are translated inside the callback, whenever it runs. The third field repeats the
    // group's title from the page's constructor, so renaming a group means changing it here too;
    // the search words are plain literals and include both spellings of "colour".
    SettingsSearch::registerEntries(SettingsPage::appearance, [] {
        const SettingsPage p = SettingsPage::appearance;
        return QList<E>{
            {lookTr("Quendo looks"), p, lookTr("Light or Dark"), QStringLiteral("dark light mode theme appearance")},
            {lookTr("Folder look"), p, lookTr("Folders"), QStringLiteral("folder style glass plain flat")},
            {lookTr("Folder colour"), p, lookTr("Folders"), QStringLiteral("folder color colour")},
            {lookTr("Accent colour"), p, lookTr("Accent"), QStringLiteral("accent color colour highlight tint")},
        };
    });
    SettingsSearch::registerEntries(SettingsPage::motionAndSound, [] {
        const SettingsPage p = SettingsPage::motionAndSound;
        return QList<E>{
            {lookTr("Motion"), p, lookTr("Motion"),
             QStringLiteral("animation animate smooth move transition glide zoom quiet demo preview")},
            {lookTr("Sound effects"), p, lookTr("Sounds"), QStringLiteral("sound audio noise")},
            {lookTr("Click sound"), p, lookTr("Sounds"), QStringLiteral("click sound audio volume")},
        };
    });
}

}
