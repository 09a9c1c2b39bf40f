#pragma once

#include "settings/FolderStyle.h"
#include "settings/window/SettingsKit.h"

#include <optional>

class AppSettings;

// The Appearance page: light or dark, the folder look and colour, the accent colour.
class AppearanceSettings : public SettingsForm {
    Q_OBJECT
public:
    explicit AppearanceSettings(AppSettings &settings, QWidget *parent = nullptr);

    // The eight preset colours, in order, with their names.
    struct Preset {
        quint32 rgb;
        const char *name;
    };
    static QList<Preset> presets();
    // A picked colour as 0xRRGGBB: each component clamped to 0…1, times 255, rounded.
    static std::optional<quint32> colourToRgb(const QColor &colour);
};

// The Motion and Sound page: the motion style cards, sound effects and the click sound.
class MotionAndSoundSettings : public SettingsForm {
    Q_OBJECT
public:
    explicit MotionAndSoundSettings(AppSettings &settings, QWidget *parent = nullptr);
    // The Motion group's footer for the desktop's reduce-motion state and the chosen style.
    static QString motionFooter(bool reduceMotion, bool motionIsNone);
};

// One folder look card: the folder, its title and caption; outlined while chosen. The compact
// form (the welcome's) has a smaller folder and title and no caption.
class FolderStyleCard : public QAbstractButton {
    Q_OBJECT
public:
    FolderStyleCard(FolderStyle style, QWidget *parent, bool compact = false);
    FolderStyle style() const { return m_style; }
    QString caption() const;
    // The title stands whole and the caption within its two lines.
    bool textsFit() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitToText();
    QFont titleFont() const;
    QRectF titleRect() const;
    QFont captionFont() const;
    QRectF captionRect() const;

    // The regular card at text scale 1: the title's row under the icon, and the caption's
    // two lines under it.
    static constexpr int kTitleTop = 62;
    static constexpr int kTitleHeight = 18;
    static constexpr int kCaptionHeight = 31;
    static constexpr int kCaptionFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

    FolderStyle m_style;
    bool m_compact;
    double m_titleHeight = kTitleHeight;
};

namespace LookSettingsPages {
// Registers both pages and their search rows with the settings window.
void registerPages();
// The rows the Appearance page is made of, for other pages that offer the same choices:
// the four folder looks, and the colour row of the folder colour or the accent.
QWidget *folderStyleRow(AppSettings &settings, bool compact);
QWidget *colourRow(AppSettings &settings, bool accent, bool compact);
}
