#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "settings/ColourMath.h"
#include "settings/window/LookSettingsPages.h"
#include "settings/window/SettingsKit.h"

#include <QApplication>
#include <QHash>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

class AppearancePageTest : public ::testing::Test {
protected:
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    AppSettings settings{defaults};
};

// The folder row's default swatch is the folder the default colour gives in the chosen look,
// and its help says which: the desktop's own folder for that look, the program's purple
// otherwise. It follows a change of look while the page shows.
TEST_F(AppearancePageTest, TheDefaultFolderSwatchFollowsTheLookAndSaysWhichDefaultItIs)
{
    AppearanceSettings page(settings);
    page.show();
    QAbstractButton *swatch = nullptr;
    for (QAbstractButton *button : page.findChild<QWidget *>(QStringLiteral("folderColourRow"))->findChildren<QAbstractButton *>())
        if (button->objectName() == QStringLiteral("defaultSwatch"))
            swatch = button;
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->accessibleName(), QStringLiteral("Default colour"));
    const struct {
        FolderStyle style;
        QString help;
    } looks[] = {
        {FolderStyle::glass, QStringLiteral("Default: Quendo's purple")},
        {FolderStyle::fileManager, QStringLiteral("Default: the desktop’s own folder colour")},
        {FolderStyle::flat, QStringLiteral("Default: Quendo's purple")},
    };
    QImage last;
    for (const auto &look : looks) {
        settings.setFolderStyle(look.style);
        EXPECT_EQ(swatch->toolTip(), look.help) << int(look.style);
        const QImage drawn = swatch->grab().toImage();
        // The swatch is a folder, not a round dot: its corners and middle are drawn alike
        // only for a dot, and the desktop's folder differs from the purple one.
        if (!last.isNull() && look.style == FolderStyle::fileManager) {
            EXPECT_NE(drawn, last) << "the desktop's folder, not the purple one";
        }
        last = drawn;
    }
}

// The desktop's accent is named in bold while it is the accent in force.
TEST_F(AppearancePageTest, TheDesktopsAccentIsBoldWhileItIsChosen)
{
    AppearanceSettings page(settings);
    auto *desktop = page.findChild<QLabel *>(QStringLiteral("desktopAccent"));
    ASSERT_NE(desktop, nullptr);
    settings.setAccentColour(std::nullopt);
    EXPECT_GE(desktop->font().weight(), QFont::DemiBold);
    settings.setAccentColour(0xD97706);
    EXPECT_LT(desktop->font().weight(), QFont::DemiBold);
}

// Every folder look card shows its title whole and its caption within the card, in both forms
// ("The computer's own folder" was cut at the card's foot).
TEST_F(AppearancePageTest, EveryFolderLookCardShowsItsTitleAndCaptionWhole)
{
    for (const bool compact : {false, true}) {
        std::unique_ptr<QWidget> row(LookSettingsPages::folderStyleRow(settings, compact));
        const QList<FolderStyleCard *> cards = row->findChildren<FolderStyleCard *>();
        ASSERT_EQ(cards.size(), 4);
        for (FolderStyleCard *card : cards)
            EXPECT_TRUE(card->textsFit()) << "compact " << compact << ", " << qPrintable(card->caption());
    }
}

// A row's detail line is set smaller than its title, on every page made with the kit.
TEST_F(AppearancePageTest, ARowsDetailIsSmallerThanItsTitle)
{
    SettingsSwitch row(QStringLiteral("Open at login"), QStringLiteral("So the Drop Shelf is ready after a restart"), false,
                       [](bool) {});
    EXPECT_LT(row.detailLabel()->font().pointSizeF(), row.titleLabel()->font().pointSizeF());
    SettingsForm form(QStringLiteral("Title"), QStringLiteral("A line"));
    QLabel *heading = nullptr;
    for (QLabel *label : form.findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Title"))
            heading = label;
    ASSERT_NE(heading, nullptr);
    // Sizes are the program's points as pixels: a 20-point heading is 20 pixels high type.
    EXPECT_LE(QFontInfo(heading->font()).pixelSize(), 21);
}

}

namespace {

// The colour that fills most of `rect` of `image`.
QRgb mostOf(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), best = it.key();
    return best;
}

}

// The chosen segment of "Quendo looks" stands out from the others in the dark look as in the
// light one, and its words read on it.
TEST_F(AppearancePageTest, TheChosenLookStandsOutInBothLooks)
{
    AppearanceSettings page(settings);
    auto *looks = page.findChild<SettingsSegments *>(QStringLiteral("appearance"));
    ASSERT_NE(looks, nullptr);
    const struct {
        const char *look;
        QColor window, text, button;
    } palettes[] = {
        {"light", QColor(0xF2F2F2), QColor(0x1D1D1F), QColor(0xFFFFFF)},
        {"dark", QColor(0x1E1E1E), QColor(0xE8E8EA), QColor(0x2C2C2E)},
    };
    for (const auto &p : palettes) {
        SCOPED_TRACE(p.look);
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Window, p.window);
        palette.setColor(QPalette::WindowText, p.text);
        palette.setColor(QPalette::Button, p.button);
        palette.setColor(QPalette::ButtonText, p.text);
        palette.setColor(QPalette::Base, p.button);
        page.setPalette(palette);
        page.show();
        looks->setCurrent(2); // "Dark"
        ASSERT_EVENTUALLY(looks->segment(2)->isVisible() && looks->segment(2)->width() > 10);
        const QImage drawn = looks->grab().toImage();
        const auto ground = [&](int index) {
            const QRect at = looks->segment(index)->geometry().adjusted(3, 3, -3, -3);
            return mostOf(drawn, at);
        };
        const QRgb chosen = ground(2);
        for (const int other : {0, 1})
            EXPECT_GE(ColourMath::contrastRatio(chosen & 0xFFFFFF, ground(other) & 0xFFFFFF), 1.4)
                << QColor(chosen).name().toStdString() << " beside " << QColor(ground(other)).name().toStdString();
        EXPECT_GE(ColourMath::contrastRatio(chosen & 0xFFFFFF, ColourMath::toRGB(p.text)), 4.5);
    }
}
