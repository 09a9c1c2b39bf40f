/*
 * Checks the texts, search results and requests behind the About window against literal expected
 * values. The fixture tests build shortcuts and settings on a defaults file under a temporary
 * home, then pass both to the guide and shortcut catalogues, which turn actions into key texts.
 * The plain tests drive an AboutWindow and the AboutTexts helpers, which need no stored settings
 * passed in. Several expectations fix exact counts and order, so adding a guide topic, shortcut
 * group or news item means changing them too.
 */
#include "support/TempHome.h"

#include "about/AboutCatalogues.h"
#include "about/AboutWindow.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "settings/Shortcuts.h"

#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so shortcuts set or cleared in one test do
// not carry over to the next through these members.
class AboutCatalogues : public ::testing::Test {
protected:
    // Declaration order matters: members are constructed top to bottom, so home must exist before
    // defaults asks it for a path, and defaults before shortcuts and settings take it. Destruction
    // runs in reverse.
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    Shortcuts shortcuts{defaults};
    AppSettings settings{defaults};
};

TEST_F(AboutCatalogues, PlaceholdersTakeTheCurrentKeysOrGo)
{
    // Setting a combination here keeps the test independent of the default key for tidy, and
    // guarantees that the dereference below finds a value.
    shortcuts.set(KeyCombo{QStringLiteral("T"), KeyCombo::Command | KeyCombo::Shift}, ShortcutAction::tidy);
    const QString tidyKey = KeyCombos::display(*shortcuts.combo(ShortcutAction::tidy));
    const QString shelfKey = *GuideKey::shelf().keyText(shortcuts, settings);
    struct Case {
        const char *step;
        QString filled;
    };
    // Expected strings are built from the looked-up key texts, so they hold however a key is
    // displayed. An unknown name just loses its braces, while an opening brace with no closing one
    // leaves the whole text as it was.
    const Case withKeys[] = {
        {"Choose Tidy Folder… ({tidy}): Quendo shows.", QStringLiteral("Choose Tidy Folder… (") + tidyKey + QStringLiteral("): Quendo shows.")},
        {"press {shelf}.", QStringLiteral("press ") + shelfKey + u'.'},
        {"{unknownThing} stays a name", QStringLiteral("unknownThing stays a name")},
        {"a { with no end {tidy", QStringLiteral("a { with no end {tidy")},
    };
    for (const Case &c : withKeys)
        EXPECT_EQ(GuideKeys::fillShortcutPlaceholders(QString::fromUtf8(c.step), shortcuts, settings), c.filled) << c.step;

    // Three actions lose their keys, but moveToOtherPane keeps its own, so the last case below
    // mixes a title and a key text in one sentence.
    shortcuts.set(std::nullopt, ShortcutAction::tidy);
    shortcuts.set(std::nullopt, ShortcutAction::dualPane);
    shortcuts.set(std::nullopt, ShortcutAction::copyToOtherPane);
    // Where the placeholder stands decides what replaces a missing key. In parentheses, the whole
    // group goes along with the space before it, so "… ({tidy}):" becomes "…:". In running text
    // the action's title takes its place, so the sentence still reads.
    const Case without[] = {
        {"Choose Tidy Folder… ({tidy}): Quendo shows.", QStringLiteral("Choose Tidy Folder…: Quendo shows.")},
        {"{dualPane}: a second pane.", ShortcutActions::title(ShortcutAction::dualPane) + QStringLiteral(": a second pane.")},
        {"{copyToOtherPane} copies, {moveToOtherPane} moves.",
         ShortcutActions::title(ShortcutAction::copyToOtherPane) + QStringLiteral(" copies, ")
             + *GuideKey::of(ShortcutAction::moveToOtherPane).keyText(shortcuts, settings) + QStringLiteral(" moves.")},
    };
    for (const Case &c : without)
        EXPECT_EQ(GuideKeys::fillShortcutPlaceholders(QString::fromUtf8(c.step), shortcuts, settings), c.filled) << c.step;
    EXPECT_FALSE(GuideKey::of(ShortcutAction::tidy).keyText(shortcuts, settings)) << "no shortcut: no key cap";
    EXPECT_EQ(GuideKey::fixed(QStringLiteral("Space")).keyText(shortcuts, settings), QStringLiteral("Space"));
}

TEST_F(AboutCatalogues, GuideSearchFoldsCaseAndAccentsAndNeedsEveryWord)
{
    const QList<GuideTopic> all = GuideTopic::all();
    // An assertion rather than an expectation: with another number of topics the lists below could
    // not match, so the test stops here.
    ASSERT_EQ(all.size(), 8);
    // Reduces the matches to their ids in the order returned, so the comparisons below check order
    // as well as membership.
    const auto ids = [&](const QString &query) {
        QStringList list;
        for (const GuideTopic &topic : GuideTopic::matching(all, query))
            list << topic.id;
        return list;
    };
    // Empty and blank queries both return the full catalogue in its own order. "scréen" finds the
    // same topic as "SCREEN", and a query without a match gives an empty list.
    const std::pair<const char *, QStringList> cases[] = {
        {"", {"tidy", "workspace", "clean", "links", "shelf", "panes", "find", "peek"}},
        {"   ", {"tidy", "workspace", "clean", "links", "shelf", "panes", "find", "peek"}},
        {"SCREEN", {"shelf"}},
        {"scréen", {"shelf"}},
        {"drop screen", {"shelf"}},
        {"ctrl+v", {"links"}},
        {"zebra", {}},
    };
    for (const auto &[query, expected] : cases)
        EXPECT_EQ(ids(QString::fromUtf8(query)), expected) << query;
    for (const GuideTopic &topic : all)
        EXPECT_EQ(topic.steps.size(), 3) << topic.id.toStdString();
    EXPECT_EQ(ShortcutGroup::all().size(), 5);
    EXPECT_EQ(NewsItem::all().size(), 8);
}

// The keys the Shortcuts page and the Guide name are the ones the window binds: no key of the
// Meta key the desktop keeps, the workspaces' keys the fixed ones.
TEST_F(AboutCatalogues, TheKeysNamedAreTheKeysTheWindowBinds)
{
    // This local hides the fixture's settings member, so key texts here combine the shared
    // settings with the fixture's own shortcuts.
    const AppSettings &settings = AppSettings::shared();
    bool workspaces = false;
    for (const ShortcutGroup &group : ShortcutGroup::all())
        for (const ShortcutGroup::Row &row : group.rows) {
            // A row may have no key text. The check below accepts that, and its message
            // dereferences keys only on failure, when a value is known to be there.
            const std::optional<QString> keys = row.key.keyText(shortcuts, settings);
            EXPECT_FALSE(keys && keys->contains(QStringLiteral("Meta"))) << row.label.toStdString() << ": " << keys->toStdString();
            // Both conditions count: the row must be of the fixed kind and show exactly the
            // workspaces keys. An empty keys compares unequal, so it cannot set the flag.
            if (row.key.kind == GuideKey::Kind::fixed && keys == FixedShortcut::of(FixedShortcut::Key::workspaces).keys)
                workspaces = true;
        }
    EXPECT_TRUE(workspaces);
    // The steps are checked after their placeholders are filled, since a key could enter the text
    // at that point.
    for (const GuideTopic &topic : GuideTopic::all())
        for (const QString &step : topic.filledSteps(shortcuts, settings))
            EXPECT_FALSE(step.contains(QStringLiteral("Meta+"))) << step.toStdString();
}

// The order of calls carries the test: the signal spy counts from the start, so each count covers
// every section change so far.
TEST(AboutState, SectionsTopicsAndRatings)
{
    AboutWindow window;
    QSignalSpy sections(&window, &AboutWindow::sectionChanged);
    // The topic is set first so that showing the section has something to close. The count of 0
    // further down also means that setting a topic here announces no section change.
    window.setTopic(QStringLiteral("tidy"));
    window.show(AboutSection::about);
    EXPECT_FALSE(window.topic()) << "choosing a section closes the topic, even the same one";
    EXPECT_EQ(sections.count(), 0) << "the same section tells no one";
    window.setQuery(QStringLiteral("notch"));
    window.show(AboutSection::guide);
    EXPECT_EQ(sections.count(), 1);
    EXPECT_EQ(window.query(), QStringLiteral("notch")) << "the search words stay";

    // Mood and line treat out-of-range ratings differently. The line clamps to 0 to 5, so -1
    // prints as 0 and 7 as 5. The mood of -1 is low, not unrated, which belongs to exactly 0 here.
    // The step from low to high lies between 3 and 4.
    const std::tuple<int, RatingMood, const char *> moods[] = {
        {0, RatingMood::unrated, "Stars: ☆☆☆☆☆ (0 of 5)"}, {3, RatingMood::low, "Stars: ★★★☆☆ (3 of 5)"},
        {4, RatingMood::high, "Stars: ★★★★☆ (4 of 5)"},    {5, RatingMood::high, "Stars: ★★★★★ (5 of 5)"},
        {-1, RatingMood::low, "Stars: ☆☆☆☆☆ (0 of 5)"},   {7, RatingMood::high, "Stars: ★★★★★ (5 of 5)"}};
    for (const auto &[stars, mood, line] : moods) {
        EXPECT_EQ(AboutTexts::mood(stars), mood) << stars;
        EXPECT_EQ(AboutTexts::starsLine(stars), QString::fromUtf8(line)) << stars;
    }
    // Raw section names are matched with case: "guide" is found, "Guide" gives no section.
    EXPECT_EQ(AboutTexts::sectionFromRaw(QStringLiteral("guide")), AboutSection::guide);
    EXPECT_FALSE(AboutTexts::sectionFromRaw(QStringLiteral("Guide")));
}

TEST(AboutState, MailAndPostAddressesAsStrings)
{
    // Comparing the fully encoded form pins the escaping too: spaces are %20 and line breaks %0A.
    // A rating of 4 gives four filled stars (%E2%98%85) and one empty (%E2%98%86).
    EXPECT_EQ(AboutTexts::reviewMailUrl(4, QStringLiteral("support@quendoapp.com")).toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:support@quendoapp.com?subject=A%20review%20of%20Quendo%3A%204%20of%205%20stars&body=Stars%3A%20"
                             "%E2%98%85%E2%98%85%E2%98%85%E2%98%85%E2%98%86%20%284%20of%205%29%0A%0AWhat%20I%20like%20about%20Quendo%3A"
                             "%0A%0A%0A%0AMay%20Quendo%20quote%20this%20on%20quendoapp.com%2C%20with%20my%20first%20name%3F%20Yes%20%2F%20No%0A"));
    // The low-rating mail has its own subject and question, and ends with a dash line followed by
    // the version text passed as the third argument.
    EXPECT_EQ(AboutTexts::fixMailUrl(2, QStringLiteral("support@quendoapp.com"), QStringLiteral("Quendo 1.0")).toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:support@quendoapp.com?subject=Quendo%3A%202%20of%205%20stars&body=Stars%3A%20"
                             "%E2%98%85%E2%98%85%E2%98%86%E2%98%86%E2%98%86%20%282%20of%205%29%0A%0AWhat%20should%20be%20better%3A"
                             "%0A%0A%0A%0A%E2%80%94%0AQuendo%201.0"));
    // The post link is checked piece by piece, with its text decoded, so the comparison does not
    // depend on how the query is escaped.
    const QUrl post = AboutTexts::reviewPostUrl(5);
    EXPECT_EQ(post.scheme(), QStringLiteral("https"));
    EXPECT_EQ(post.host(), QStringLiteral("x.com"));
    EXPECT_EQ(post.path(), QStringLiteral("/intent/post"));
    EXPECT_EQ(QUrlQuery(post).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
              QStringLiteral("★★★★★ I gave Quendo 5 out of 5: a simple, clear file manager. quendoapp.com"));

    // Show Me: what each hands the browser window.
    const auto downloads = AboutTexts::request(ShowMe::downloads, QStringLiteral("/home/ada/Downloads"));
    // The next line dereferences the request, so an empty one has to end the test here.
    ASSERT_TRUE(downloads);
    EXPECT_EQ(*downloads, WindowRequest::reveal(QUrl::fromLocalFile(QStringLiteral("/home/ada/Downloads"))));
    EXPECT_FALSE(AboutTexts::request(ShowMe::downloads, QString())) << "no Downloads folder: nothing";
    // These requests are made with an empty folder path: unlike downloads, they do not need one.
    EXPECT_EQ(AboutTexts::request(ShowMe::bookmarks, {}), WindowRequest::showPage(PanesPage::bookmarks(BookmarkScope::all())));
    EXPECT_EQ(AboutTexts::request(ShowMe::smartClean, {}), WindowRequest::of(WindowRequest::Kind::smartClean));
    EXPECT_EQ(AboutTexts::request(ShowMe::newWorkspace, {}), WindowRequest::of(WindowRequest::Kind::newWorkspace));
    EXPECT_FALSE(AboutTexts::request(ShowMe::dropShelf, {})) << "the shelf opens itself";
}

}
