/*
 * Covers setting a default application in the user's mimeapps.list, from the pure text edit up to
 * the file on disk. MimeApps::withDefault turns the old bytes into new ones, and
 * MimeApps::setDefault applies such a change to the real list, which Opener then reads.
 * SharedFileEdit is tested on its own as a read, change and write cycle that starts over when the
 * file changed in between. Results are 0 or an errno value.
 */
#include "TempHome.h"

#include "platform/MimeApps.h"
#include "platform/Opener.h"
#include "platform/SharedFileEdit.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// An unreadable or missing file gives the same empty result as an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

// A choice touches three groups: it replaces the default, goes to the front of the added
// associations and is taken out of the removed ones.
TEST(MimeApps, TheChoiceGoesIntoItsGroupsAndEveryOtherLineStaysByteForByte)
{
    struct Case {
        const char *name;
        QByteArray before;
        QByteArray after;
    };
    // In the second case only the three lines for text/plain are rewritten, and these end in a
    // bare line feed while their neighbours keep the carriage return. There
    // vim.desktop;editor.desktop; becomes editor.desktop;vim.desktop; so the chosen program moves
    // to the front without appearing twice, and the removed list keeps nano.desktop. The lines for
    // image/png and text/x-c stay as they were, odd spacing included.
    const Case cases[] = {
        {"no file yet", "",
         "[Default Applications]\ntext/plain=editor.desktop\n\n[Added Associations]\ntext/plain=editor.desktop;\n"},
        {"others' lines, comments, odd spacing and carriage returns kept",
         "# mine, do not touch\r\n[Default Applications]\r\nimage/png = viewer.desktop\r\ntext/plain=vim.desktop\r\n"
         "\r\n[Added Associations]\r\ntext/plain=vim.desktop;editor.desktop;\r\ntext/x-c=vim.desktop;\r\n\r\n"
         "[Removed Associations]\r\ntext/plain=editor.desktop;nano.desktop;\r\n",
         "# mine, do not touch\r\n[Default Applications]\r\nimage/png = viewer.desktop\r\ntext/plain=editor.desktop\n"
         "\r\n[Added Associations]\r\ntext/plain=editor.desktop;vim.desktop;\ntext/x-c=vim.desktop;\r\n\r\n"
         "[Removed Associations]\r\ntext/plain=nano.desktop;\n"},
        {"a group without the type gets it after its last line, before the blank line",
         "[Default Applications]\nimage/png=viewer.desktop\n\n[Other Group]\nkey=value\n",
         "[Default Applications]\nimage/png=viewer.desktop\ntext/plain=editor.desktop\n\n[Other Group]\nkey=value\n\n"
         "[Added Associations]\ntext/plain=editor.desktop;\n"},
        {"no line feed at the end; a removal that empties the line drops it",
         "[Removed Associations]\ntext/plain=editor.desktop;",
         "[Removed Associations]\n\n[Default Applications]\ntext/plain=editor.desktop\n\n[Added Associations]\n"
         "text/plain=editor.desktop;\n"},
        {"a later line of the same key would hide the new one",
         "[Default Applications]\ntext/plain=vim.desktop\ntext/plain=nano.desktop\n",
         "[Default Applications]\ntext/plain=editor.desktop\n\n[Added Associations]\ntext/plain=editor.desktop;\n"},
        {"already so: nothing changes",
         "[Default Applications]\ntext/plain=editor.desktop\n[Added Associations]\ntext/plain=editor.desktop;x.desktop;\n",
         "[Default Applications]\ntext/plain=editor.desktop\n[Added Associations]\ntext/plain=editor.desktop;x.desktop;\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MimeApps::withDefault(c.before, QStringLiteral("text/plain"), QStringLiteral("editor.desktop")).toStdString(),
                  c.after.toStdString());
    }
}

TEST(MimeApps, TheUsersListIsWrittenAndTheOpenerFollowsIt)
{
    TempHome home;
    // Both programs claim text/plain, so the list alone decides between them.
    home.file(QStringLiteral(".local/share/applications/editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=/bin/true %f\nMimeType=text/plain;\n");
    home.file(QStringLiteral(".local/share/applications/vim.desktop"),
              "[Desktop Entry]\nType=Application\nName=Vim\nExec=/bin/true %f\nMimeType=text/plain;\n");
    const QByteArray before = "# kept\n[Default Applications]\ntext/plain=vim.desktop\nimage/png=viewer.desktop\n";
    const QString list = home.file(QStringLiteral(".config/mimeapps.list"), before);
    ::chmod(QFile::encodeName(list).constData(), 0600);
    // Made before the change and asked again after it, so this same object has to notice the new
    // list.
    const Opener opener(Opener::Locations::fromEnvironment());
    ASSERT_EQ(opener.defaultApplication(QStringLiteral("text/plain"))->id, QStringLiteral("vim.desktop"));
    EXPECT_EQ(MimeApps::setDefault(QStringLiteral("text/plain"), QStringLiteral("editor.desktop")), 0);
    EXPECT_EQ(contents(list), "# kept\n[Default Applications]\ntext/plain=editor.desktop\nimage/png=viewer.desktop\n\n"
                              "[Added Associations]\ntext/plain=editor.desktop;\n");
    EXPECT_EQ(opener.defaultApplication(QStringLiteral("text/plain"))->id, QStringLiteral("editor.desktop"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(list).constData(), &status), 0);
    // The mask drops the file type bits. A mode of 0600 is stricter than a newly created file
    // usually gets, so a replacement that did not copy the mode would show.
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the file keeps its mode";
    // Nothing else is left in the folder (no temporary file).
    EXPECT_EQ(QDir(home.path(QStringLiteral(".config"))).entryList(QDir::Files), QStringList{QStringLiteral("mimeapps.list")});
    // Input that would add lines of its own is refused.
    EXPECT_EQ(MimeApps::setDefault(QStringLiteral("text/plain\n[Default Applications]"), QStringLiteral("x.desktop")), EINVAL);
    // A semicolon separates entries in the association lists, so this one id would be read as two.
    EXPECT_EQ(MimeApps::setDefault(QStringLiteral("text/plain"), QStringLiteral("x.desktop;evil.desktop")), EINVAL);
}

// The first call sees "one" and its result is thrown away, because the file grew while it ran. The
// second call sees "one" and "two" and adds its line to both, hence exactly two calls and three
// lines.
TEST(SharedFileEdit, AFileChangedMeanwhileIsReadAgainAndALinkIsFollowed)
{
    TempHome home;
    const QString real = home.file(QStringLiteral("dotfiles/list"), "one\n");
    const QString link = home.link(QStringLiteral(".config/list"), real);
    int calls = 0;
    // The callback can run more than once, so it must build its result from the text it is handed
    // and not from anything kept from an earlier call.
    const int error = SharedFileEdit::edit(link, [&](const SharedFileEdit::Read &now) -> std::optional<QByteArray> {
        ++calls;
        if (calls == 1) {
            // Another program writes while we work: our text must not go over its change.
            QFile other(real);
            // The file object goes out of scope at the end of this block, which flushes and closes
            // it, so the change is on disk before the callback returns.
            EXPECT_TRUE(other.open(QIODevice::Append));
            other.write("two\n");
        }
        return now.text + "mine\n";
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(contents(real), "one\ntwo\nmine\n");
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays, the file it leads to changes";

    // What is not a small regular file is never written.
    home.folder(QStringLiteral("folder"));
    // The callback always offers text, so the refusal comes from the kind of file and not from the
    // callback declining.
    EXPECT_EQ(SharedFileEdit::edit(home.path(QStringLiteral("folder")), [](const SharedFileEdit::Read &) {
        return std::optional<QByteArray>("x");
    }), EINVAL);
    const QString big = home.file(QStringLiteral("big"), QByteArray(2000, 'x'));
    // The last argument is the size limit in bytes: 2000 is over 1000, so the edit is refused.
    EXPECT_EQ(SharedFileEdit::edit(big, [](const SharedFileEdit::Read &now) { return std::optional(now.text + "y"); }, 1000),
              E2BIG);
    // One byte more would mean the callback's text had been written.
    EXPECT_EQ(contents(big).size(), 2000);
}
