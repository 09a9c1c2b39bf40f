#include "TempHome.h"

#include "platform/FileInfo.h"
#include "platform/PathText.h"
#include "platform/Xattr.h"
#include "support/Fifo.h"

#include <QColorSpace>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

#include <future>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Fixed formats keep the expected strings independent of the locale. An absent date becomes a
// dash, which is not blank, so addRow would keep such a row.
FileInfo::Texts plainTexts()
{
    FileInfo::Texts texts;
    texts.date = [](const std::optional<QDateTime> &date) -> QString {
        return date ? date->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("—");
    };
    texts.bytes = [](qint64 bytes) -> QString { return QString::number(bytes) + QStringLiteral(" B"); };
    return texts;
}

QStringList labels(const FileInfo &info)
{
    QStringList result;
    for (const FileInfo::Row &row : info.rows)
        result << row.label;
    return result;
}

QString valueOf(const FileInfo &info, const QString &label)
{
    for (const FileInfo::Row &row : info.rows) {
        if (row.label == label)
            return row.value;
    }
    return QStringLiteral("<none>");
}

// A JPEG whose Exif holds the given tags (none for an empty value).
QString photo(TempHome &home, const QString &name, const QList<std::pair<const char *, QString>> &tags)
{
    const QString path = home.path(name);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // ASSERT_TRUE returns without a value, so it cannot be used in a function that returns a
    // QString.
    EXPECT_TRUE(image.save(path, "JPEG"));
    auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    file->readMetadata();
    Exiv2::ExifData exif;
    // Exiv2 parses the text into the tag's own type, so "24" for the focal length is stored as a
    // number while the make stays text.
    for (const auto &[key, value] : tags)
        exif[key] = value.toStdString();
    file->setExifData(exif);
    // The new tags exist only in memory until this call writes them into the JPEG.
    file->writeMetadata();
    return path;
}

// Leaving out items and size stands for a caller that has no counts at hand. No version reader is
// passed, so the application test calls FileInfo::read directly.
FileInfo read(const QString &path, std::optional<int> items = {}, std::optional<qint64> size = {})
{
    return FileInfo::read(path, items, size, plainTexts(), QString());
}

}

TEST(FileInfo, APhotoShowsItsSizeCameraAndWhenItWasTaken)
{
    TempHome home;
    struct Case {
        const char *name;
        QList<std::pair<const char *, QString>> tags;
        QString camera;
    };
    // A make already contained in the model is not repeated (Canon EOS 5D), otherwise it is put in
    // front (NIKON D750). A make alone or a blank model gives no Camera row, but a focal length
    // alone does. Model and focal length are joined by a middle dot, as in "Canon EOS 5D · 24 mm".
    const Case cases[] = {
        {"make-in-model", {{"Exif.Image.Make", QStringLiteral("Canon")}, {"Exif.Image.Model", QStringLiteral("Canon EOS 5D")},
                           {"Exif.Photo.FocalLengthIn35mmFilm", QStringLiteral("24")}},
         QStringLiteral("Canon EOS 5D · 24 mm")},
        {"make-apart", {{"Exif.Image.Make", QStringLiteral("NIKON")}, {"Exif.Image.Model", QStringLiteral("D750")}},
         QStringLiteral("NIKON D750")},
        {"make-alone", {{"Exif.Image.Make", QStringLiteral("NIKON")}}, QStringLiteral("<none>")},
        {"blank-model", {{"Exif.Image.Model", QStringLiteral("   ")}}, QStringLiteral("<none>")},
        {"focal-alone", {{"Exif.Photo.FocalLengthIn35mmFilm", QStringLiteral("50")}}, QStringLiteral("50 mm")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FileInfo info = read(photo(home, QString::fromLatin1(c.name) + QStringLiteral(".jpg"), c.tags));
        EXPECT_EQ(valueOf(info, QStringLiteral("Dimensions")), QStringLiteral("64 × 48"));
        EXPECT_EQ(valueOf(info, QStringLiteral("Camera")), c.camera);
    }
    const FileInfo taken = read(photo(home, QStringLiteral("taken.jpg"),
                                      {{"Exif.Photo.DateTimeOriginal", QStringLiteral("2024:07:14 09:30:05")}}));
    // Exif writes the date with colons, 2024:07:14; the dashes come from the formatter, so the
    // value was really parsed.
    EXPECT_EQ(valueOf(taken, QStringLiteral("Taken")), QStringLiteral("2024-07-14 09:30:05"));
    const FileInfo badDate = read(photo(home, QStringLiteral("bad.jpg"),
                                        {{"Exif.Photo.DateTimeOriginal", QStringLiteral("sometime in July")}}));
    // An unreadable date drops the row; it shows neither the raw text nor the formatter's dash.
    EXPECT_EQ(valueOf(badDate, QStringLiteral("Taken")), QStringLiteral("<none>"));
    // A damaged picture keeps the common facts only.
    const FileInfo broken = read(home.file(QStringLiteral("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE1 broken", 12)));
    EXPECT_EQ(valueOf(broken, QStringLiteral("Dimensions")), QStringLiteral("<none>"));
    // The 12 bytes are four escaped ones, the seven of " broken" and the literal's closing NUL.
    EXPECT_EQ(valueOf(broken, QStringLiteral("Size")), QStringLiteral("12 B"));
}

// A picture names the colour profile it carries; one without a profile has no such row.
TEST(FileInfo, APictureNamesItsColourProfile)
{
    TempHome home;
    struct Case {
        const char *name;
        const char *format;
        const char *profile; // none: no profile embedded
    };
    const Case cases[] = {
        {"profiled.jpg", "JPEG", "Fixture Wide Gamut"},
        {"profiled.png", "PNG", "Display Fixture"},
        {"plain.jpg", "JPEG", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        if (c.profile) {
            // The colours stay those of sRGB and only the description changes, so the expected
            // name can come only from the profile embedded in the file.
            QColorSpace space(QColorSpace::SRgb);
            space.setDescription(QString::fromLatin1(c.profile));
            image.setColorSpace(space);
        }
        const QString path = home.path(QString::fromLatin1(c.name));
        ASSERT_TRUE(image.save(path, c.format));
        const FileInfo info = read(path);
        EXPECT_EQ(valueOf(info, QStringLiteral("Colour")), c.profile ? QString::fromLatin1(c.profile) : QStringLiteral("<none>"));
        const QStringList order = labels(info);
        if (c.profile) {
            EXPECT_LT(order.indexOf(QStringLiteral("Dimensions")), order.indexOf(QStringLiteral("Colour")));
        }
    }
}

// The item's tags are the desktop's shared tag attribute, each name once, blanks left out.
TEST(FileInfo, TheTagsAreTheDesktopsTagAttribute)
{
    TempHome home;
    // In the second row the names are trimmed, the blank piece is dropped and the repeated Trip
    // 2024 keeps its first place, leaving two tags.
    const std::pair<QByteArray, QStringList> cases[] = {
        {"Work,Urgent", {QStringLiteral("Work"), QStringLiteral("Urgent")}},
        {" Trip 2024 , ,Work,Trip 2024", {QStringLiteral("Trip 2024"), QStringLiteral("Work")}},
        {"", {}},
    };
    for (const auto &[stored, tags] : cases) {
        SCOPED_TRACE(stored.toStdString());
        const QString file = home.file(QStringLiteral("tagged.txt"), "words");
        // Some file systems refuse user attributes. The skip leaves the whole test, including the
        // untagged check after the loop.
        if (Xattr::write(file, QStringLiteral("xdg.tags"), stored) != 0)
            GTEST_SKIP() << "this file system keeps no user attributes";
        EXPECT_EQ(read(file).tags, tags);
    }
    EXPECT_TRUE(read(home.file(QStringLiteral("untagged.txt"), "w")).tags.isEmpty());
}

TEST(FileInfo, APdfShowsItsPagesAndAttributes)
{
    TempHome home;
    const QString path = home.path(QStringLiteral("manual.pdf"));
    {
        // The inner block matters: the painter ends first and then the writer, which completes the
        // PDF on disk before it is read.
        QPdfWriter pdf(path);
        pdf.setTitle(QStringLiteral("Owner's Manual"));
        pdf.setCreator(QStringLiteral("Quendo Tests"));
        QPainter painter(&pdf);
        painter.drawText(100, 100, QStringLiteral("one"));
        // The writer starts with one page, so two newPage calls make the three pages expected
        // below.
        pdf.newPage();
        painter.drawText(100, 100, QStringLiteral("two"));
        pdf.newPage();
        painter.drawText(100, 100, QStringLiteral("three"));
    }
    const FileInfo info = read(path);
    EXPECT_EQ(valueOf(info, QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(valueOf(info, QStringLiteral("Title")), QStringLiteral("Owner's Manual"));
    EXPECT_EQ(valueOf(info, QStringLiteral("Made with")), QStringLiteral("Quendo Tests"));
    // The header alone looks like a PDF, but with no document behind it there is no page count.
    const FileInfo fake = read(home.file(QStringLiteral("fake.pdf"), "%PDF-1.4 not really"));
    EXPECT_EQ(valueOf(fake, QStringLiteral("Pages")), QStringLiteral("<none>"));
}

TEST(FileInfo, TextsCountWordsAndLinesUpToTheLimit)
{
    TempHome home;
    struct Case {
        const char *name;
        QByteArray bytes;
        QString words;
        QString lines;
    };
    // A final newline does not start another line, so both "one two" texts have 2 lines, while the
    // blank line in "one\n\ntwo" counts and makes 3. An empty file has rows saying 0, unlike text
    // that is not UTF-8, which has no count rows. The limit is inclusive: kTextLimit bytes are
    // still counted, one more byte and both rows are gone.
    const Case cases[] = {
        {"two-ended", "one two\nthree\n", QStringLiteral("3"), QStringLiteral("2")},
        {"two-open", "one two\nthree", QStringLiteral("3"), QStringLiteral("2")},
        {"blank-between", "one\n\ntwo", QStringLiteral("2"), QStringLiteral("3")},
        {"empty", "", QStringLiteral("0"), QStringLiteral("0")},
        {"not-utf8", "caf\xe9\n", QStringLiteral("<none>"), QStringLiteral("<none>")},
        {"at-limit", QByteArray(FileInfo::kTextLimit, 'a'), QStringLiteral("1"), QStringLiteral("1")},
        {"over-limit", QByteArray(FileInfo::kTextLimit + 1, 'a'), QStringLiteral("<none>"), QStringLiteral("<none>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FileInfo info = read(home.file(QString::fromLatin1(c.name) + QStringLiteral(".txt"), c.bytes));
        EXPECT_EQ(valueOf(info, QStringLiteral("Words")), c.words);
        EXPECT_EQ(valueOf(info, QStringLiteral("Lines")), c.lines);
        // The kind starts with a capital, as the pane's listing and Peek's header write it.
        const QString kind = valueOf(info, QStringLiteral("Kind"));
        ASSERT_FALSE(kind.isEmpty());
        EXPECT_TRUE(kind.at(0).isUpper()) << kind.toStdString();
    }
}

TEST(FileInfo, AFolderShowsTheCountsThePaneKnows)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("Letters"));
    // Without counts from the caller there is no Items or Size row; the folder is not counted here
    // instead.
    EXPECT_EQ(labels(read(folder)), (QStringList{QStringLiteral("Kind"), QStringLiteral("Created"),
                                                 QStringLiteral("Modified"), QStringLiteral("Where")}));
    // The folder is really empty, so 3 items and 4096 bytes can only be the figures passed in.
    const FileInfo counted = read(folder, 3, 4096);
    EXPECT_EQ(labels(counted).mid(0, 3), (QStringList{QStringLiteral("Kind"), QStringLiteral("Items"), QStringLiteral("Size")}));
    EXPECT_EQ(valueOf(counted, QStringLiteral("Items")), QStringLiteral("3 items"));
    EXPECT_EQ(valueOf(read(folder, 1, 10), QStringLiteral("Items")), QStringLiteral("1 item"));
    EXPECT_EQ(valueOf(counted, QStringLiteral("Size")), QStringLiteral("4096 B"));
}

TEST(FileInfo, BlankValuesAreLeftOutOthersKeptAsTheyAre)
{
    FileInfo info;
    info.addRow(QStringLiteral("A"), QString());
    info.addRow(QStringLiteral("B"), QStringLiteral(" \t "));
    info.addRow(QStringLiteral("C"), QStringLiteral("  padded  "));
    // Trimming only decides whether a value is blank; a value that is kept has its spaces
    // untouched.
    ASSERT_EQ(info.rows.size(), 1);
    EXPECT_EQ(info.rows.first().value, QStringLiteral("  padded  "));
}

TEST(FileInfo, ADownloadsOriginIsTextAndALinkOnlyOnTheWeb)
{
    struct Case {
        const char *recorded;
        const char *shown;
        bool link;
    };
    // An address with a host is shown as that host, anything else as it was recorded. Only http
    // and https rows carry a link: the ftp address shows files.example.org without one, and the
    // javascript text stays plain so that it cannot be opened from the pane.
    const Case cases[] = {
        {"https://www.example.org/files/a.zip", "example.org", true},
        {"http://downloads.example.net/b.iso", "downloads.example.net", true},
        {"ftp://files.example.org/c.tar", "files.example.org", false},
        {"javascript:alert(1)", "javascript:alert(1)", false},
        {"copied from a USB stick", "copied from a USB stick", false},
    };
    TempHome home;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recorded);
        EXPECT_EQ(FileInfo::whereFromText(QString::fromLatin1(c.recorded)), QLatin1String(c.shown));
        const QString file = home.file(QStringLiteral("download.bin"), "x");
        if (Xattr::write(file, QStringLiteral("xdg.origin.url"), QByteArray(c.recorded)) != 0)
            GTEST_SKIP() << "this file system keeps no user attributes";
        const FileInfo info = read(file);
        ASSERT_EQ(valueOf(info, QStringLiteral("Where from")), QLatin1String(c.shown));
        // The assertion above guarantees that the row exists; without it, the dereference below
        // could hit cend().
        const auto row = std::find_if(info.rows.cbegin(), info.rows.cend(),
                                      [](const FileInfo::Row &r) { return r.label == QLatin1String("Where from"); });
        EXPECT_EQ(row->link.isValid(), c.link);
    }
}

TEST(FileInfo, ANameThatIsNotUtf8StillShowsItsFacts)
{
    TempHome home;
    // A lone 0xE9 byte is é in Latin-1 but not valid UTF-8, so the file is created with open()
    // from the raw bytes instead of a QString name.
    const QByteArray bytes = PathText::encode(home.path()) + "/caf\xe9.txt";
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "12345", 5), 5);
    ::close(fd);
    const QString path = PathText::decode(bytes);
    // Checks the premise first: the decoded path must still carry the odd byte, or the rest would
    // look at another name.
    ASSERT_TRUE(PathText::hasKeptBytes(path));
    const FileInfo info = read(path);
    EXPECT_EQ(valueOf(info, QStringLiteral("Size")), QStringLiteral("5 B"));
    EXPECT_NE(valueOf(info, QStringLiteral("Kind")), QStringLiteral("<none>"));
    EXPECT_NE(valueOf(info, QStringLiteral("Modified")), QStringLiteral("<none>"));
    EXPECT_EQ(valueOf(info, QStringLiteral("Where")), home.path());
    // For a file that does not exist only Where is left, since it needs nothing but the path.
    EXPECT_EQ(labels(read(PathText::decode(PathText::encode(home.path()) + "/gone\xe9.txt"))),
              QStringList{QStringLiteral("Where")});
}

TEST(FileInfo, AFifoNamedLikeADocumentGivesItsFactsWithoutReadingIt)
{
    TempHome home;
    for (const char *name : {"notes.txt", "photo.jpg", "manual.pdf"}) {
        SCOPED_TRACE(name);
        // Ends after the FIFO, whose end lets a reader stuck on it go.
        std::future<FileInfo> facts;
        const Fifo fifo(home.path(QString::fromLatin1(name)));
        ASSERT_TRUE(fifo.made());
        // Opening a FIFO for reading normally blocks until a writer appears, so the read runs on
        // its own thread. The destructor of a future from std::async waits for its task, which is
        // why the FIFO has to go first.
        facts = std::async(std::launch::async, [&] { return read(fifo.path()); });
        // Ten seconds is only the bound for a stuck read; a read that leaves the FIFO alone
        // returns long before.
        ASSERT_EQ(facts.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        const QStringList shown = labels(facts.get());
        EXPECT_TRUE(shown.contains(QStringLiteral("Kind")));
        for (const char *content : {"Words", "Pages", "Dimensions"})
            EXPECT_FALSE(shown.contains(QString::fromLatin1(content))) << content;
    }
}

// An application file shows the version its reader gives, and no word counts though a
// desktop entry is text; without a version there is no row at all.
TEST(FileInfo, AnApplicationShowsItsVersionInPlaceOfWordCounts)
{
    TempHome home;
    const QString entry = home.file(QStringLiteral("editor.desktop"), "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
    // The content is filler, so this file can be taken for an application only by its name.
    const QString image = home.file(QStringLiteral("Tool-2.AppImage"), QByteArray(4096, 'a'));
    const QString text = home.file(QStringLiteral("notes.txt"), "two words\n");
    // Records each question in call order, so the comparison at the end also shows that an
    // application is asked about once per read and the text file not at all.
    QStringList asked;
    const FileInfo::AppVersion versions = [&asked](const QString &path) -> std::optional<QString> {
        asked << QFileInfo(path).fileName();
        if (path.endsWith(QLatin1String(".desktop")))
            return QStringLiteral("4.41-2");
        return QStringLiteral("  "); // a blank version
    };
    // Builds the full expected label list with the varying rows in the middle: rows({"Version"})
    // gives Kind, Size, Version, Created, Modified, Where.
    const auto rows = [](std::initializer_list<const char *> middle) {
        QStringList labels{QStringLiteral("Kind"), QStringLiteral("Size")};
        for (const char *label : middle)
            labels << QString::fromLatin1(label);
        return labels + QStringList{QStringLiteral("Created"), QStringLiteral("Modified"), QStringLiteral("Where")};
    };
    struct Case {
        const char *name;
        QString path;
        FileInfo::AppVersion versions;
        QStringList labels;
        QString version;
    };
    // The blank version and the missing reader both end without a Version row, and neither falls
    // back to word counts. An empty reader must be tested before use, as calling an empty
    // std::function throws. The text file is given a working reader yet still shows Words and
    // Lines.
    const QList<Case> cases{
        {"a desktop entry", entry, versions, rows({"Version"}), QStringLiteral("4.41-2")},
        {"a blank version", image, versions, rows({}), QStringLiteral("<none>")},
        {"no reader", entry, {}, rows({}), QStringLiteral("<none>")},
        {"a text", text, versions, rows({"Words", "Lines"}), QStringLiteral("<none>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FileInfo info = FileInfo::read(c.path, std::nullopt, std::nullopt, plainTexts(), QString(), c.versions);
        EXPECT_EQ(labels(info), c.labels);
        EXPECT_EQ(valueOf(info, QStringLiteral("Version")), c.version);
    }
    // Only application files are asked about.
    EXPECT_EQ(asked, QStringList({QStringLiteral("editor.desktop"), QStringLiteral("Tool-2.AppImage")}));
}
