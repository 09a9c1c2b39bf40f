#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/settings/views/FoldersSettingsPage.h"
#include "app/settings/views/GeneralSettingsPage.h"
#include "settings/ProgramLanguage.h"
#include "browser/model/ViewChoices.h"
#include "settings/AppSettings.h"
#include "settings/window/SettingsKit.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// What may not serve as Downloads is judged by where the home leads: a home reached through
// a link, and a home outside /home, are refused as are the folders that hold them.
TEST(SettingsChoicesTest, TheHomeAndWhatHoldsItAreRefusedWhereverTheHomeLives)
{
    TempHome fixture;
    const QString base = QDir(fixture.path()).canonicalPath();
    const QString real = fixture.folder(QStringLiteral("var/home/ada"));
    fixture.folder(QStringLiteral("var/home/ada/Downloads"));
    fixture.folder(QStringLiteral("var/home/ada/Media/Incoming"));
    fixture.folder(QStringLiteral("var/home/ada/.config/quendo"));
    const QString linked = fixture.link(QStringLiteral("home-ada"), real);
    const QString plain = fixture.folder(QStringLiteral("data/users/bob"));
    fixture.folder(QStringLiteral("data/users/carol"));
    struct Case {
        QString home;
        QString candidate; // resolved, as the picker hands it on
        bool refused;
    };
    const Case cases[] = {
        {linked, base + "/var/home/ada", true},
        {linked, base + "/var/home", true},
        {linked, base + "/var", true},
        {linked, base, true},
        {linked, base + "/var/home/ada/.config/quendo", true},
        {linked, base + "/var/home/ada/Downloads", false},
        {linked, base + "/var/home/ada/Media/Incoming", false},
        {linked, base + "/data/users/carol", false},
        {plain, base + "/data/users/bob", true},
        {plain, base + "/data/users", true},
        {plain, base + "/data", true},
        {plain, base + "/data/users/carol", false},
        {plain, QStringLiteral("/"), true},
        {plain, QStringLiteral("/etc"), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ViewChoices::isProtectedPlace(c.candidate, c.home), c.refused)
            << qPrintable(c.home) << " · " << qPrintable(c.candidate);
}

// Through the settings page: with the home under a temporary folder (outside /home), the
// folder that holds it is refused with its reason; a folder beside it is taken.
TEST(SettingsChoicesTest, TheFoldersPageRefusesTheFolderThatHoldsTheHome)
{
    TempHome home;
    const QString holder = QDir(home.path()).canonicalPath().section(u'/', 0, -2);
    ASSERT_FALSE(holder.isEmpty());
    QString offered;
    FoldersSettings page(AppSettings::shared(), nullptr, [&offered](QWidget *, const QString &) { return offered; });
    const struct {
        QString picked;
        bool taken;
    } cases[] = {
        {holder, false},
        {home.folder(QStringLiteral("Media/Incoming")), true},
    };
    for (const auto &c : cases) {
        AppSettings::shared().setDownloadsFolder(std::nullopt);
        offered = c.picked;
        page.pickDownloadsFolder();
        EXPECT_EQ(AppSettings::shared().downloadsFolder().has_value(), c.taken) << qPrintable(c.picked);
        ASSERT_EVENTUALLY(bool(page.findChild<SettingsFooter *>(QStringLiteral("downloadsRefusal"))) != c.taken);
    }
    AppSettings::shared().setDownloadsFolder(std::nullopt);
}

// The language row's detail reads right for the languages that ship: one is named, more are counted.
TEST(SettingsChoicesTest, TheLanguageRowNamesTheOneLanguageOrCountsThem)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("translations"));
    ProgramLanguage::setTranslationsFolder(folder);
    const struct {
        QStringList files;
        QString detail;
    } cases[] = {
        {{}, QStringLiteral("Quendo can follow the computer or use English, its one language.")},
        {{QStringLiteral("quendo_de.qm")}, QStringLiteral("Quendo can follow the computer or use one of its 2 languages.")},
    };
    for (const auto &c : cases) {
        for (const QString &file : c.files)
            home.file(QStringLiteral("translations/") + file, QByteArray("x"));
        GeneralSettings page(AppSettings::shared().defaults(), {});
        QStringList details;
        for (SettingsRow *row : page.findChildren<SettingsRow *>())
            if (row->titleLabel()->text() == QStringLiteral("Quendo language") && row->detailLabel())
                details << row->detailLabel()->text();
        EXPECT_EQ(details, QStringList{c.detail});
    }
    ProgramLanguage::setTranslationsFolder(QString());
}

}
