#include "support/TempHome.h"

#include "browser/views/SizeText.h"
#include "platform/Defaults.h"
#include "workspaces/WorkspacePlace.h"
#include "workspaces/WorkspaceTab.h"
#include "workspaces/WorkspaceTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkspacePlaceTest, SaysWhereAnItemLives)
{
    const QString home = QStringLiteral("/home/ada");
    const QStringList drives = {QStringLiteral("/media/ada"), QStringLiteral("/mnt")};
    struct Case {
        QString item;
        QString text;
        QString symbol;
    };
    const QList<Case> cases = {
        {QStringLiteral("/home/ada/Projects"), QStringLiteral("Home"), QStringLiteral("house")},
        {QStringLiteral("/home/ada/Projects/site"), QStringLiteral("Projects"), QStringLiteral("folder")},
        {QStringLiteral("/home/ada/Documents/a/b/c/d/file.txt"), QStringLiteral("Documents › … › d"), QStringLiteral("doc")},
        {QStringLiteral("/home/ada/Documents/Clients/Acme/x.pdf"), QStringLiteral("Documents › Clients › Acme"),
         QStringLiteral("doc")},
        {QStringLiteral("/media/ada/Backup/Photos/a.jpg"), QStringLiteral("Backup › Photos"), QStringLiteral("externaldrive")},
        {QStringLiteral("/mnt/Media/a.mkv"), QStringLiteral("Media"), QStringLiteral("externaldrive")},
        {QStringLiteral("/notes.txt"), QStringLiteral("File System"), QStringLiteral("internaldrive")},
        {QStringLiteral("/opt/tools/bin/run"), QStringLiteral("opt › tools › bin"), QStringLiteral("internaldrive")},
        {QStringLiteral("/opt/a/b/c/run"), QStringLiteral("opt › … › c"), QStringLiteral("internaldrive")},
    };
    for (const Case &c : cases) {
        const WorkspacePlace::Place place = WorkspacePlace::place(QUrl::fromLocalFile(c.item), home, drives);
        EXPECT_EQ(place.text, c.text) << qPrintable(c.item);
        EXPECT_EQ(place.symbol, c.symbol) << qPrintable(c.item);
    }
}

TEST(WorkspaceTabsTest, TabsShowOnlyWhenTwoKindsArePresent)
{
    using T = WorkspaceTab;
    struct Case {
        QMap<T, int> counts;
        QList<T> shown;
    };
    const QList<Case> cases = {
        {{{T::folders, 3}}, {}},
        {{{T::folders, 3}, {T::links, 1}}, {T::overview, T::folders, T::links}},
        {{{T::overview, 9}, {T::images, 1}}, {}},
        {{{T::images, 2}, {T::documents, 0}, {T::links, 1}, {T::folders, 1}}, {T::overview, T::folders, T::images, T::links}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorkspaceTabs::shown(c.counts), c.shown);
    EXPECT_EQ(WorkspaceTabs::resolved(T::images, {T::overview, T::folders, T::links}), T::overview);
    EXPECT_EQ(WorkspaceTabs::resolved(T::links, {T::overview, T::folders, T::links}), T::links);
}

TEST(WorkspaceTabsTest, TheChosenTabIsRememberedPerWorkspaceAndForgottenWithIt)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("store.json")));
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    EXPECT_EQ(WorkspaceTabs::load(a, defaults), WorkspaceTab::overview);
    WorkspaceTabs::save(WorkspaceTab::images, a, defaults);
    WorkspaceTabs::save(WorkspaceTab::links, b, defaults);
    EXPECT_EQ(WorkspaceTabs::load(a, defaults), WorkspaceTab::images);
    const QVariantMap stored = *defaults.dictionary(QStringLiteral("workspaceTabs"));
    EXPECT_EQ(stored.value(a.toString(QUuid::WithoutBraces).toUpper()).toString(), QStringLiteral("images"));
    WorkspaceTabs::save(WorkspaceTab::overview, a, defaults);
    EXPECT_FALSE(defaults.dictionary(QStringLiteral("workspaceTabs"))->contains(a.toString(QUuid::WithoutBraces).toUpper()));

    // Unreadable entries read as the overview.
    defaults.setDictionary(QStringLiteral("workspaceTabs"),
                           {{a.toString(QUuid::WithoutBraces).toUpper(), 7}, {b.toString(QUuid::WithoutBraces).toUpper(), QStringLiteral("links")},
                            {QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("nonsense")}});
    EXPECT_EQ(WorkspaceTabs::load(a, defaults), WorkspaceTab::overview);
    WorkspaceTabs::forgetOthers({b}, defaults);
    EXPECT_EQ(defaults.dictionary(QStringLiteral("workspaceTabs"))->keys(),
              QStringList({b.toString(QUuid::WithoutBraces).toUpper()}));
    EXPECT_EQ(WorkspaceTabs::load(b, defaults), WorkspaceTab::links);
}

TEST(WorkspaceTextsTest, ChangedAgoAndTheCoverLine)
{
    const QDateTime now(QDate(2026, 5, 10), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(WorkspaceTexts::changedAgo(now.addSecs(-59), now), QStringLiteral("just now"));
    EXPECT_EQ(WorkspaceTexts::changedAgo(now.addSecs(30), now), QStringLiteral("just now"));
    EXPECT_EQ(WorkspaceTexts::changedAgo(now.addSecs(-61), now), QStringLiteral("1 min. ago"));
    EXPECT_EQ(WorkspaceTexts::changedAgo(now.addSecs(-5 * 3600), now), QStringLiteral("5 hr. ago"));

    struct Case {
        int folders;
        int files;
        QList<std::optional<qint64>> sizes;
        std::optional<QDateTime> changed;
        QString line;
    };
    const QList<Case> cases = {
        {0, 0, {1000}, now, QStringLiteral("Nothing in it yet")},
        {3, 12, {1000000, 200000}, now.addSecs(-300), QStringLiteral("3 folders · 12 files · 1.2 MB · changed 5 min. ago")},
        {1, 0, {1000000, std::nullopt}, std::nullopt, QStringLiteral("1 folder")},
        {0, 1, {}, std::nullopt, QStringLiteral("1 file")},
        // The total reads as the file lists write sizes: whole kilobytes, no "kB".
        {0, 2, {500000, 256500}, std::nullopt, QStringLiteral("2 files · 757 KB")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorkspaceTexts::coverStats(c.folders, c.files, c.sizes, c.changed, now, &SizeText::byteCount), c.line);
}

TEST(WorkspaceTextsTest, TheAddedToastSaysWhatWentInAndWhatDidNot)
{
    const QList<QUrl> one = {QUrl::fromLocalFile(QStringLiteral("/home/ada/Site"))};
    const QList<QUrl> two = {QUrl::fromLocalFile(QStringLiteral("/a")), QUrl::fromLocalFile(QStringLiteral("/b"))};
    const QString name = QStringLiteral("Launch");
    using C = Workspaces::AddCounts;
    struct Case {
        C counts;
        QList<QUrl> offered;
        QString message;
        std::optional<QString> detail;
    };
    const QList<Case> cases = {
        {{1, 0, 0, 0, 0}, one, QStringLiteral("Added “Site” to Launch"), QStringLiteral("It stays where it is")},
        {{1, 0, 1, 0, 0}, two, QStringLiteral("Added 1 folder to Launch"), QStringLiteral("1 already there")},
        {{2, 3, 0, 0, 0}, two, QStringLiteral("Added 2 folders and 3 files to Launch"), QStringLiteral("They stay where they are")},
        {{0, 2, 0, 0, 1}, two, QStringLiteral("Added 2 files to Launch"), QStringLiteral("1 still downloading")},
        {{0, 2, 0, 1, 2}, two, QStringLiteral("Added 2 files to Launch"),
         QStringLiteral("1 over the limit of 200 files · 2 still downloading")},
        {{0, 0, 0, 3, 0}, two, QStringLiteral("Launch holds up to 200 files"), QStringLiteral("3 over the limit of 200 files")},
        {{0, 0, 0, 0, 2}, two, QStringLiteral("Files still downloading can’t be added yet"), std::nullopt},
        {{0, 0, 1, 0, 1}, two, QStringLiteral("Those are already in Launch"), std::nullopt},
        {{0, 0, 1, 0, 0}, one, QStringLiteral("Already in Launch"), std::nullopt},
        {{0, 0, 0, 0, 0}, one, QStringLiteral("Only files and folders can be added to a workspace"), std::nullopt},
        // A drive that hung is named as the cause, not the kind of item.
        {{0, 0, 0, 0, 0, 2}, two, QStringLiteral("The drive didn’t answer in time"), std::nullopt},
        {{0, 1, 0, 0, 0, 1}, two, QStringLiteral("Added 1 file to Launch"), QStringLiteral("1 on a drive that didn’t answer")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WorkspaceTexts::addedToast(c.counts, c.offered, name), c.message);
        EXPECT_EQ(WorkspaceTexts::addedDetail(c.counts), c.detail) << qPrintable(c.message);
    }
    // The workspace went while the drop was read: said, not taken for something unaddable.
    C gone;
    gone.workspaceGone = true;
    EXPECT_EQ(WorkspaceTexts::addedToast(gone, two, name), QStringLiteral("“Launch” was deleted, so nothing was added"));
    // A name that looks like a placeholder stays as it is.
    EXPECT_EQ(WorkspaceTexts::addedToast({0, 0, 0, 1, 0}, two, QStringLiteral("%2 plans")), QStringLiteral("%2 plans holds up to 200 files"));
}

}
