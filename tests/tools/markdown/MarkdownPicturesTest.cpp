/*
 * Checks which pictures a note may show and what becomes of them once they are read. The first
 * test deals with addresses alone: localPath turns a folder and a source into a path or into
 * nothing, with no file needed on disk. The second works on real files in a temporary home, where
 * a picture's state goes from asked to shown or missing while the test waits. A path that passes
 * the first check can therefore still end as missing, as a link leading out of the folder does.
 */
#include "tools/markdown/MarkdownPictures.h"

#include "support/Eventually.h"
#include "support/TempHome.h"

#include <QFile>
#include <QImage>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Only pictures beside the note are read: its folder and the folders under it, by the path
// the note writes. Every other address stays unread.
TEST(MarkdownPictures, OnlyAPictureBesideTheNoteHasAPlace)
{
    // The row with /home/you/NotesElsewhere shares this text as a prefix, so a comparison that
    // ignores the separator after the folder's name would wrongly accept it.
    const QString folder = QStringLiteral("/home/you/Notes");
    const struct {
        const char *source;
        const char *path; // nullptr: none
    } cases[] = {
        {"cover.jpg", "/home/you/Notes/cover.jpg"},
        {"./img/cover.jpg", "/home/you/Notes/img/cover.jpg"},
        {"img/a%20b.png", "/home/you/Notes/img/a b.png"},
        {"img/../cover.png", "/home/you/Notes/cover.png"},
        {"img/x.png?size=2#top", "/home/you/Notes/img/x.png"},
        {"/home/you/Notes/img/x.png", "/home/you/Notes/img/x.png"},
        {"file:///home/you/Notes/x.png", "/home/you/Notes/x.png"},
        {"  spaced.png ", "/home/you/Notes/spaced.png"},
        {"../secret.png", nullptr},
        {"img/../../secret.png", nullptr},
        {"/etc/passwd", nullptr},
        {"/home/you/NotesElsewhere/x.png", nullptr},
        {"file:///dev/zero", nullptr},
        {"file://server/home/you/Notes/x.png", nullptr},
        {"https://example.com/x.png", nullptr},
        {"http://example.com/x.png", nullptr},
        {"data:image/png;base64,iVBORw0KGgo=", nullptr},
        {"javascript:alert(1)", nullptr},
        {".", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QString> path = MarkdownPictures::localPath(folder, QString::fromUtf8(c.source));
        if (c.path) {
            // Comparing two optionals makes an absent path an ordinary failure; nothing is
            // dereferenced.
            EXPECT_EQ(path, std::optional<QString>(QString::fromUtf8(c.path))) << c.source;
        } else {
            EXPECT_FALSE(path.has_value()) << c.source << " -> " << path.value_or(QString()).toStdString();
        }
    }
    EXPECT_FALSE(MarkdownPictures::localPath(QString(), QStringLiteral("cover.jpg")).has_value()) << "no folder, no picture";
}

// What the worker reads: a picture is drawn at its own size; a link that leads outside the
// folder, a FIFO, a file that is no picture and one too large are not, and each says so.
TEST(MarkdownPictures, AReadPictureComesAtItsSizeAndTheRestAreMissing)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Notes"));
    // The width and height differ so that a swapped or distorted size shows up in the checks
    // below.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder + QStringLiteral("/red.png")));
    ASSERT_TRUE(red.save(home.path(QStringLiteral("outside.png"))));
    home.link(QStringLiteral("Notes/leads-out.png"), home.path(QStringLiteral("outside.png")));
    home.link(QStringLiteral("Notes/leads-in.png"), folder + QStringLiteral("/red.png"));
    // Opening a FIFO to read normally blocks until someone opens it to write, and nobody does
    // here. A reader that simply opened it would hang instead of reporting it missing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo.png")).constData(), 0600), 0);
    home.file(QStringLiteral("Notes/words.png"), "not a picture at all");
    {
        // The inner scope closes the file, so its whole content is on disk before any picture is
        // asked for.
        QFile big(folder + QStringLiteral("/big.png"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        QImage small(2, 2, QImage::Format_RGB32);
        small.fill(Qt::blue);
        ASSERT_TRUE(small.save(&big, "PNG"));
        // The start of the file is a valid PNG, so a decoder alone could accept it. One byte over
        // the limit is what has to turn it away.
        ASSERT_TRUE(big.resize(MarkdownPictures::kMostFileBytes + 1)); // a picture with a long tail
    }

    MarkdownPictures pictures;
    pictures.setFolder(folder);
    const struct {
        const char *name;
        MarkdownPictures::State state;
    } cases[] = {
        {"red.png", MarkdownPictures::State::shown},
        {"leads-in.png", MarkdownPictures::State::shown},
        {"leads-out.png", MarkdownPictures::State::missing},
        {"fifo.png", MarkdownPictures::State::missing},
        {"words.png", MarkdownPictures::State::missing},
        {"big.png", MarkdownPictures::State::missing},
        {"absent.png", MarkdownPictures::State::missing},
    };
    for (const auto &c : cases) {
        const QString path = folder + u'/' + QString::fromLatin1(c.name);
        // The first call finds no answer yet and returns asked; the test makes no other request,
        // so this call is also what sets the reading going.
        EXPECT_EQ(pictures.state(path), MarkdownPictures::State::asked) << c.name;
        ASSERT_EVENTUALLY(pictures.state(path) != MarkdownPictures::State::asked) << c.name;
        EXPECT_EQ(pictures.state(path), c.state) << c.name;
        if (c.state == MarkdownPictures::State::shown) {
            EXPECT_EQ(pictures.picture(path).size(), QSize(40, 30)) << c.name;
            EXPECT_EQ(pictures.shownSize(path, 600), std::optional<QSizeF>(QSizeF(40, 30))) << "its own size";
            // A column of 20 is half the picture's 40, so the height halves too, from 30 to 15.
            EXPECT_EQ(pictures.shownSize(path, 20), std::optional<QSizeF>(QSizeF(20, 15))) << "narrowed to the column";
        } else {
            EXPECT_FALSE(pictures.shownSize(path, 600).has_value()) << c.name;
        }
    }
    // Another note forgets the pictures of the last.
    pictures.setFolder(home.folder(QStringLiteral("Other")));
    // The path was shown a moment ago, so a null picture here means that setFolder dropped it.
    EXPECT_TRUE(pictures.picture(folder + QStringLiteral("/red.png")).isNull());
}

}
