#include "support/TempHome.h"

#include "platform/LocaleDates.h"
#include "platform/LocaleWords.h"
#include "platform/Listing.h"
#include "support/DefaultLocale.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QMimeDatabase>

namespace {

// Sets the computer's locale variables (and the locale Qt reads from them) for one test.
class FixtureLocale {
public:
    FixtureLocale(const char *lang, const char *time)
        : m_before(QLocale())
    {
        for (const char *name : kNames) {
            if (qEnvironmentVariableIsSet(name))
                m_saved.append({name, qgetenv(name)});
            qunsetenv(name);
        }
        qputenv("LANG", lang);
        if (time)
            qputenv("LC_TIME", time);
        setDefaultLocaleWhileIdle(QLocale(QString::fromLatin1(lang).section(u'.', 0, 0)));
    }
    ~FixtureLocale()
    {
        for (const char *name : kNames)
            qunsetenv(name);
        for (const auto &[name, value] : m_saved)
            qputenv(name, value);
        setDefaultLocaleWhileIdle(m_before);
        LocaleWords::setLanguage(QStringLiteral("en"));
    }

private:
    static constexpr const char *kNames[] = {"LC_ALL", "LC_MESSAGES", "LC_TIME", "LANG"};
    QLocale m_before;
    QList<std::pair<const char *, QByteArray>> m_saved;
};

const QByteArray kPatchType = R"(<?xml version="1.0" encoding="utf-8"?>
<mime-type xmlns="http://www.freedesktop.org/standards/shared-mime-info" type="text/x-patch">
  <!--Created automatically by update-mime-database. DO NOT EDIT!-->
  <comment>fixture patch</comment>
  <comment xml:lang="en_GB">fixture patch (British)</comment>
  <comment xml:lang="de">Fixtur-Patch</comment>
  <comment xml:lang="de_AT">Fixtur-Patch (Österreich)</comment>
  <glob pattern="*.diff"/>
</mime-type>
)";

}

// The locale the words are looked up in: the program's language, with the desktop's country
// only where the desktop speaks that language.
TEST(LocaleWords, WordsAreInTheProgramsLanguageWithTheDesktopsCountryOnlyWhenItSpeaksIt)
{
    struct Case {
        const char *language;
        const char *messages;
        QStringList expected;
    };
    const Case cases[] = {
        {"en", "de_DE.UTF-8", {"en"}},
        {"en", "en_GB.UTF-8", {"en_GB", "en"}},
        {"en", "C.UTF-8", {"en"}},
        {"en", "", {"en"}},
        {"de", "de_AT@euro", {"de_AT", "de"}},
        {"de", "en_GB.UTF-8", {"de"}},
        {"pt_BR", "pt_PT.UTF-8", {"pt_BR", "pt"}},
        {"pt-BR", "pt_BR.UTF-8", {"pt_BR", "pt"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocaleWords::localesFor(QString::fromLatin1(c.language), QString::fromLatin1(c.messages)), c.expected)
            << c.language << " under " << c.messages;
}

// A type's name is taken from its file's comments in the first locale it has, else English.
TEST(LocaleWords, ATypesNameIsItsCommentInTheFirstLocaleItHas)
{
    struct Case {
        QStringList locales;
        const char *expected;
    };
    const Case cases[] = {
        {{"en"}, "fixture patch"},
        {{"en_GB", "en"}, "fixture patch (British)"},
        {{"en_US", "en"}, "fixture patch"},
        {{"de_AT", "de"}, "Fixtur-Patch (Österreich)"},
        {{"de_CH", "de"}, "Fixtur-Patch"},
        {{"fr"}, "fixture patch"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocaleWords::commentIn(kPatchType, c.locales), QString::fromUtf8(c.expected)) << c.locales.join(u',').toStdString();
    EXPECT_EQ(LocaleWords::commentIn("<not-xml", {QStringLiteral("en")}), QString());
}

// Under a German computer the English program names kinds of file in English, as its other
// words, and the German program in German; the dates' formats stay the computer's.
TEST(LocaleWords, KindsOfFileAndRelativeDatesFollowTheProgramsLanguageNotTheComputers)
{
    struct Case {
        const char *language;
        const char *lang;
        const char *time;
        const char *fileName; // a name of its own per case: the listing keeps kinds per extension
        const char *kind;
        const char *threeDaysAgo;
    };
    const Case cases[] = {
        {"en", "de_DE.UTF-8", "de_DE.UTF-8", "changes.diff", "Fixture patch", "3 days ago"},
        {"en", "en_GB.UTF-8", "de_DE.UTF-8", "changes.patch", "Fixture patch (British)", "3 days ago"},
        {"de", "de_AT.UTF-8", "en_GB.UTF-8", nullptr, "Fixtur-Patch (Österreich)", "vor 3 Tagen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lang);
        TempHome home;
        home.file(QStringLiteral(".local/share/mime/text/x-patch.xml"), kPatchType);
        const FixtureLocale locale(c.lang, c.time);
        LocaleWords::setLanguage(QString::fromLatin1(c.language));
        const QMimeType patch = QMimeDatabase().mimeTypeForName(QStringLiteral("text/x-patch"));
        ASSERT_TRUE(patch.isValid());
        EXPECT_EQ(LocaleWords::kindName(patch), QString::fromUtf8(c.kind));
        if (c.fileName) {
            EXPECT_EQ(Listing::typeForName(QString::fromLatin1(c.fileName)).kind, QString::fromUtf8(c.kind));
        }
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        EXPECT_EQ(LocaleDates::relative(now.addDays(-3), now), QString::fromUtf8(c.threeDaysAgo));
    }
}
