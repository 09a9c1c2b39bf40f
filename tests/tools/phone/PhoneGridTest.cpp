#include "FakePhone.h"
#include "browser/preview/TinyMedia.h"
#include "HeicFixture.h"

#include "support/Eventually.h"
#include "tools/phone/PhoneSession.h"
#include "support/TempHome.h"

#include "platform/Defaults.h"
#include "tools/phone/IPhoneBrowser.h"
#include "tools/phone/PhonePictures.h"
#include "tools/phone/views/IPhoneView.h"
#include "tools/phone/views/PhoneTileGrid.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QtEndian>

#include <memory>

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

template<typename T>
QByteArray number(T value, bool little)
{
    QByteArray bytes(sizeof(T), '\0');
    if (little)
        qToLittleEndian<T>(value, bytes.data());
    else
        qToBigEndian<T>(value, bytes.data());
    return bytes;
}

// A JPEG whose EXIF block (IFD0 empty, IFD1 pointing at `thumbnail`) comes first, with
// `padding` bytes after the picture.
QByteArray jpegWithThumbnail(const QByteArray &thumbnail, bool little, qsizetype padding = 0, qint64 lengthSaid = -1)
{
    QByteArray tiff = little ? QByteArray("II") : QByteArray("MM");
    tiff += number<quint16>(42, little) + number<quint32>(8, little);
    tiff += number<quint16>(0, little) + number<quint32>(14, little); // IFD0: no entries, IFD1 at 14
    const quint32 at = 14 + 2 + 2 * 12 + 4;
    tiff += number<quint16>(2, little);
    tiff += number<quint16>(0x0201, little) + number<quint16>(4, little) + number<quint32>(1, little) + number<quint32>(at, little);
    tiff += number<quint16>(0x0202, little) + number<quint16>(4, little) + number<quint32>(1, little)
            + number<quint32>(quint32(lengthSaid >= 0 ? lengthSaid : thumbnail.size()), little);
    tiff += number<quint32>(0, little);
    tiff += thumbnail;
    const QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    const QByteArray main = encoded(filled(64, 48, Qt::green), "JPG");
    return QByteArray("\xFF\xD8\xFF\xE1", 4) + number<quint16>(quint16(app1.size() + 2), false) + app1 + main.mid(2)
           + QByteArray(padding, '\0');
}

struct PageFixture {
    TempHome home;
    FakePhone fake;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    std::unique_ptr<IPhoneBrowser> browser = std::make_unique<IPhoneBrowser>(defaults);

    QString phone() const { return browser->phones().isEmpty() ? QString() : browser->phones().constFirst().id; }
};

QPoint centreOf(PhoneTileGrid *grid, int row)
{
    return grid->visualRect(grid->model()->index(row, 0)).center();
}

QStringList pickedNames(IPhoneView &view)
{
    QStringList names;
    for (const QModelIndex &index : view.list()->selectionModel()->selectedIndexes())
        names << index.data().toString().section(u'.', 0, 0);
    names.sort();
    return names;
}

QPushButton *dayButton(PhoneTileGrid *grid, const QString &dayTitle)
{
    for (QPushButton *button : grid->viewport()->findChildren<QPushButton *>())
        if (button->isVisible() && button->accessibleName().endsWith(u' ' + dayTitle))
            return button;
    return nullptr;
}

}

TEST(PhoneTileGrid, ColumnsAndSidesFollowTheWidth)
{
    struct Case {
        int width, columns, side;
    };
    const Case cases[] = {{0, 1, 120}, {176, 1, 120}, {250, 1, 194}, {301, 1, 245}, {302, 2, 120}, {800, 5, 144}, {1200, 9, 121}};
    for (const Case &c : cases) {
        const PhoneTileGrid::Geometry geometry = PhoneTileGrid::gridLayout(c.width);
        EXPECT_EQ(geometry.columns, c.columns) << c.width;
        EXPECT_EQ(geometry.side, c.side) << c.width;
    }
}

TEST(PhonePictures, EmbeddedThumbnailsAreTakenOnlyWhereTheBlockHoldsThem)
{
    const QByteArray thumbnail = encoded(filled(40, 30, Qt::red), "JPG");
    struct Case {
        const char *what;
        QByteArray file;
        bool found;
    };
    const Case cases[] = {
        {"little-endian block", jpegWithThumbnail(thumbnail, true), true},
        {"big-endian block", jpegWithThumbnail(thumbnail, false), true},
        {"length past the block", jpegWithThumbnail(thumbnail, true, 0, thumbnail.size() + 5000), false},
        {"block cut short", jpegWithThumbnail(thumbnail, true).left(200), false},
        {"no EXIF block", encoded(filled(64, 48, Qt::green), "JPG"), false},
        {"not a JPEG", encoded(filled(8, 8, Qt::blue), "PNG"), false},
        {"nothing", QByteArray(), false},
    };
    for (const Case &c : cases) {
        const std::optional<QByteArray> found = PhonePictures::exifThumbnail(c.file);
        EXPECT_EQ(found.has_value(), c.found) << c.what;
        if (found && c.found) {
            const QImage image = PhonePictures::decode(*found, 300);
            EXPECT_EQ(image.size(), QSize(40, 30)) << c.what;
        }
    }
    // A picture is never given larger than asked, nor made from what is not one.
    EXPECT_EQ(PhonePictures::decode(encoded(filled(900, 300, Qt::blue), "PNG"), 300).size(), QSize(300, 100));
    EXPECT_TRUE(PhonePictures::decode(QByteArray(5000, 'x'), 300).isNull());
}

// Tiles read a JPEG's embedded thumbnail and no more of it; a screenshot's tile, a HEIC
// photo's, a JPEG's without a thumbnail and the look read the whole file; a video's tile is
// its first frame.
TEST(IPhoneBrowser, PicturesComeFromThumbnailsScreenshotsAndTheWholeFileForTheLook)
{
    PageFixture f;
    const qint64 day = QDateTime::currentSecsSinceEpoch() - 86'400;
    const QByteArray thumbnail = encoded(filled(160, 120, Qt::red), "JPG");
    const QByteArray withThumbnail = jpegWithThumbnail(thumbnail, true, 400'000);
    const QByteArray plain = encoded(filled(800, 600, Qt::green), "JPG");
    const QByteArray screenshot = encoded(filled(600, 1200, Qt::blue), "PNG");
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG"), {withThumbnail, day});
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0002.JPG"), {plain, day - 10});
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0003.PNG"), {screenshot, day - 20});
    const QByteArray video = TinyMedia::avi(QSize(320, 240), 5, 5);
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0004.MOV"), {video, day - 30});
    // A HEIC photo, as a phone takes it: its own small thumbnail inside.
    const QByteArray heic = HeicFixture::encode(filled(640, 480, QColor(200, 40, 40)), true);
    ASSERT_FALSE(heic.isEmpty()) << "libheif could not encode";
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0005.HEIC"), {heic, day - 40});
    f.fake.attach(FakePhone::Device());
    f.browser->start();
    ASSERT_EVENTUALLY(!f.phone().isEmpty());
    f.browser->open(f.phone());
    ASSERT_EVENTUALLY(f.browser->items(f.phone()).size() == 5);
    QHash<QString, PhoneItem> byName;
    for (const PhoneItem &item : f.browser->items(f.phone()))
        byName.insert(item.name, item);
    {
        std::lock_guard guard(f.fake.lock);
        f.fake.bytesServed.clear();
    }
    QSet<QString> arrived;
    QObject::connect(f.browser.get(), &IPhoneBrowser::pictureReady, f.browser.get(),
                     [&](const QString &id, int pixels) { arrived.insert(id + u'@' + QString::number(pixels)); });
    const QString phone = f.phone();
    const auto tile = [&](const char *name) { return f.browser->picture(phone, byName.value(QString::fromLatin1(name)), 300); };
    for (const char *name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.PNG", "IMG_0004.MOV", "IMG_0005.HEIC"})
        EXPECT_TRUE(tile(name).isNull()) << name; // asked, not there yet
    ASSERT_EVENTUALLY_WITH_TIMEOUT(arrived.size() == 5, 15000);
    // The HEIC photo's tile comes through libheif, scaled to the tile and in its colours.
    const QImage heicTile = tile("IMG_0005.HEIC");
    EXPECT_EQ(heicTile.size(), QSize(300, 225));
    if (!heicTile.isNull()) {
        EXPECT_GT(qRed(heicTile.pixel(150, 112)), 150);
        EXPECT_LT(qGreen(heicTile.pixel(150, 112)), 100);
    }
    const QImage thumb = tile("IMG_0001.JPG");
    EXPECT_EQ(thumb.size(), QSize(160, 120));
    EXPECT_GT(qRed(thumb.pixel(80, 60)), 200);
    const QImage shot = tile("IMG_0003.PNG");
    EXPECT_EQ(shot.size(), QSize(150, 300));
    EXPECT_GT(qBlue(shot.pixel(75, 150)), 200);
    // No thumbnail in it: its tile is made from the whole picture.
    const QImage plainTile = tile("IMG_0002.JPG");
    EXPECT_EQ(plainTile.size(), QSize(300, 225));
    if (!plainTile.isNull()) {
        EXPECT_GT(qGreen(plainTile.pixel(150, 112)), 200);
    }
    // The video's first frame (TinyMedia's first picture is red), scaled to the tile.
    const QImage still = tile("IMG_0004.MOV");
    EXPECT_EQ(still.size(), QSize(300, 225));
    if (!still.isNull()) {
        EXPECT_GT(qRed(still.pixel(150, 112)), 150);
    }
    {
        std::lock_guard guard(f.fake.lock);
        EXPECT_LE(f.fake.bytesServed.value(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG")), PhonePictures::kHeadBytes);
        EXPECT_EQ(f.fake.bytesServed.value(QStringLiteral("/DCIM/100APPLE/IMG_0003.PNG")), screenshot.size());
        // The whole short video, and a look at its first box's head.
        EXPECT_LE(f.fake.bytesServed.value(QStringLiteral("/DCIM/100APPLE/IMG_0004.MOV")), video.size() + 64);
    }
    // The look reads the whole picture, thumbnail or not.
    EXPECT_TRUE(f.browser->picture(phone, byName.value(QStringLiteral("IMG_0002.JPG")), 1600).isNull());
    ASSERT_EVENTUALLY(arrived.contains(byName.value(QStringLiteral("IMG_0002.JPG")).id + QStringLiteral("@1600")));
    EXPECT_EQ(f.browser->picture(phone, byName.value(QStringLiteral("IMG_0002.JPG")), 1600).size(), QSize(800, 600));
    // And the HEIC photo's look is the whole picture.
    EXPECT_TRUE(f.browser->picture(phone, byName.value(QStringLiteral("IMG_0005.HEIC")), 1600).isNull());
    ASSERT_EVENTUALLY(arrived.contains(byName.value(QStringLiteral("IMG_0005.HEIC")).id + QStringLiteral("@1600")));
    EXPECT_EQ(f.browser->picture(phone, byName.value(QStringLiteral("IMG_0005.HEIC")), 1600).size(), QSize(640, 480));
}

// A picture the phone could not give is asked for again when it is shown anew: a tile come
// back into view, a look opened again; a tile merely drawn again never asks twice.
TEST(IPhonePage, APictureThatGaveNothingIsAskedAgainWhenShownAnew)
{
    PageFixture f;
    const qint64 day = QDateTime::currentSecsSinceEpoch() - 86'400;
    const QString dcim = QStringLiteral("/DCIM/100APPLE/");
    const auto damaged = [](QByteArray bytes) { return bytes.replace(0, 8, QByteArray(8, '\0')); };
    const QByteArray tileGood = encoded(filled(300, 200, Qt::red), "PNG");
    const QByteArray lookGood = encoded(filled(320, 200, Qt::blue), "PNG");
    f.fake.files.insert(dcim + "TILE.PNG", {damaged(tileGood), day});
    f.fake.files.insert(dcim + "LOOK.PNG", {damaged(lookGood), day - 10});
    for (int i = 0; i < 3; ++i)
        f.fake.files.insert(dcim + QStringLiteral("MARK%1.PNG").arg(i), {encoded(filled(200, 200, Qt::green), "PNG"), day - 20 - i});
    f.fake.attach(FakePhone::Device());
    f.browser->start();
    ASSERT_EVENTUALLY(!f.phone().isEmpty());
    QSet<QString> arrived;
    QObject::connect(f.browser.get(), &IPhoneBrowser::pictureReady, f.browser.get(),
                     [&](const QString &id, int pixels) { arrived.insert(id + u'@' + QString::number(pixels)); });
    IPhoneView view(*f.browser, f.phone(), [] { return nullptr; });
    view.resize(900, 700);
    view.show();
    PhoneTileGrid *grid = view.list();
    ASSERT_EVENTUALLY(grid->model()->rowCount() == 5);
    const auto rowOf = [&](const QString &name) {
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->tiles()->item(row).name == name)
                return row;
        return -1;
    };
    const auto itemOf = [&](const QString &name) { return grid->tiles()->item(rowOf(name)); };
    const auto served = [&](const QString &name) {
        std::lock_guard guard(f.fake.lock);
        return f.fake.bytesServed.value(dcim + name);
    };
    // One request at a time: once a later one is answered, every earlier one was.
    int marks = 0;
    const auto settle = [&] {
        const PhoneItem mark = itemOf(QStringLiteral("MARK%1.PNG").arg(marks++ % 3));
        (void)f.browser->picture(f.phone(), mark, 1000 + marks);
        return QTest::qWaitFor([&] { return arrived.contains(mark.id + QStringLiteral("@%1").arg(1000 + marks)); }, 10000);
    };
    const PhoneItem tile = itemOf(QStringLiteral("TILE.PNG")), look = itemOf(QStringLiteral("LOOK.PNG"));
    const QString tileKey = tile.id + QStringLiteral("@300"), lookKey = look.id + QStringLiteral("@1600");
    ASSERT_EVENTUALLY(served(QStringLiteral("TILE.PNG")) >= tileGood.size());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(arrived.contains(tileKey)) << "a damaged picture gives none";
    {
        std::lock_guard guard(f.fake.lock);
        f.fake.files[dcim + "TILE.PNG"].bytes = tileGood;
        f.fake.files[dcim + "LOOK.PNG"].bytes = damaged(lookGood);
    }
    // Drawn again where it stands: not asked again.
    const qint64 before = served(QStringLiteral("TILE.PNG"));
    grid->viewport()->repaint();
    ASSERT_TRUE(settle());
    EXPECT_EQ(served(QStringLiteral("TILE.PNG")), before);
    EXPECT_FALSE(arrived.contains(tileKey));
    // The page shown again: the tile comes into view anew and asks.
    view.hide();
    view.show();
    ASSERT_EVENTUALLY(arrived.contains(tileKey));

    // The look: its picture gives nothing, the spinner stays; opened again, it asks again.
    const auto openLook = [&] {
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centreOf(grid, rowOf(look.name)));
        QDialog *dialog = nullptr;
        (void)QTest::qWaitFor([&] {
            for (QDialog *d : view.findChildren<QDialog *>())
                if (d->isVisible() && d->accessibleName() == look.name)
                    dialog = d;
            return dialog != nullptr;
        }, 5000);
        return dialog;
    };
    const auto picture = [&](QDialog *dialog) {
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->accessibleName() == look.name && !label->pixmap().isNull())
                return true;
        return false;
    };
    ASSERT_TRUE(settle()); // the tiles' own asks answered
    const qint64 lookBefore = served(QStringLiteral("LOOK.PNG"));
    QDialog *first = openLook();
    ASSERT_TRUE(first);
    ASSERT_EVENTUALLY(served(QStringLiteral("LOOK.PNG")) >= lookBefore + lookGood.size());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(arrived.contains(lookKey));
    EXPECT_FALSE(picture(first));
    {
        std::lock_guard guard(f.fake.lock);
        f.fake.files[dcim + "LOOK.PNG"].bytes = lookGood;
    }
    QTest::keyClick(first, Qt::Key_Escape);
    ASSERT_EVENTUALLY(!first->isVisible());
    QDialog *second = openLook();
    ASSERT_TRUE(second);
    ASSERT_EVENTUALLY(arrived.contains(lookKey));
    ASSERT_EVENTUALLY(picture(second));
    second->close();
}

// The page's days of tiles: a click toggles, Shift-click adds the range from the last
// click across days, a day's Select and Deselect, a double-click looks without changing
// the picks, and drags take the picks only when the pressed tile is one of them.
TEST(IPhonePage, TilesArePickedByClickRangeAndDay)
{
    PageFixture f;
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime noon(now.date().addDays(-3), QTime(12, 0));
    const auto at = [&](int daysBack, int minutes) { return noon.addDays(-daysBack).addSecs(-minutes * 60).toSecsSinceEpoch(); };
    // Day 0: A1..A3; day 1: B1, B2; day 2: C1.
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/A1.JPG"), {QByteArray(100, 'a'), at(0, 1)});
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/A2.JPG"), {QByteArray(100, 'a'), at(0, 2)});
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/A3.PNG"), {QByteArray(100, 'a'), at(0, 3)});
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/B1.JPG"), {QByteArray(100, 'b'), at(1, 1)});
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/B2.JPG"), {QByteArray(100, 'b'), at(1, 2)});
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/C1.JPG"), {QByteArray(100, 'c'), at(2, 1)});
    f.fake.attach(FakePhone::Device());
    f.browser->start();
    ASSERT_EVENTUALLY(!f.phone().isEmpty());
    IPhoneView view(*f.browser, f.phone(), [] { return nullptr; });
    view.resize(900, 700);
    view.show();
    PhoneTileGrid *grid = view.list();
    ASSERT_EVENTUALLY(grid->model()->rowCount() == 6);
    ASSERT_EQ(grid->days().size(), 3);
    EXPECT_EQ(grid->days().at(0).count, 3);
    const auto rowOf = [&](const char *name) {
        const QModelIndexList found = grid->model()->match(grid->model()->index(0, 0), Qt::DisplayRole, QString(QString::fromLatin1(name) + u'.'), 1,
                                                           Qt::MatchStartsWith);
        EXPECT_EQ(found.size(), 1) << name;
        return found.value(0).row();
    };
    const auto click = [&](const char *name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, centreOf(grid, rowOf(name)));
    };
    const QPushButton *copy = nullptr;
    for (QPushButton *button : view.findChildren<QPushButton *>())
        if (button->text().startsWith(u"Copy "))
            copy = button;
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text(), QStringLiteral("Copy 6 New"));

    click("A2");
    EXPECT_EQ(pickedNames(view), QStringList{QStringLiteral("A2")});
    EXPECT_EQ(copy->text(), QStringLiteral("Copy 1"));
    click("A2");
    EXPECT_TRUE(pickedNames(view).isEmpty());
    // The range runs over the shown items as one list, across the days between.
    click("A3");
    click("B2", Qt::ShiftModifier);
    EXPECT_EQ(pickedNames(view), (QStringList{QStringLiteral("A3"), QStringLiteral("B1"), QStringLiteral("B2")}));
    // Shift-click on a picked item adds its range and unpicks nothing.
    click("A1");
    click("A3", Qt::ShiftModifier);
    EXPECT_EQ(pickedNames(view), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
                                              QStringLiteral("B1"), QStringLiteral("B2")}));

    // A day whose items are all picked offers Deselect; one unpicked gives Select again.
    const QString firstDay = grid->days().at(0).title;
    QPushButton *dayOne = dayButton(grid, firstDay);
    ASSERT_TRUE(dayOne);
    EXPECT_EQ(dayOne->text(), QStringLiteral("Deselect"));
    click("A1");
    EXPECT_EQ(dayOne->text(), QStringLiteral("Select"));
    dayOne->click();
    EXPECT_EQ(dayOne->text(), QStringLiteral("Deselect"));
    dayOne->click();
    EXPECT_EQ(pickedNames(view), (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));

    // Drags: an unpicked tile alone; a picked one takes every shown pick, in shown order.
    const auto dragOf = [&](const char *name) {
        QModelIndexList indexes;
        for (int row : grid->draggedRows(rowOf(name)))
            indexes << grid->model()->index(row, 0);
        const std::unique_ptr<QMimeData> data(grid->model()->mimeData(indexes));
        QStringList names;
        if (data)
            for (const QByteArray &id : data->data(QStringLiteral("com.quendoapp.quendo.phone-items")).split('\n'))
                names << QString::fromUtf8(id).section(u'|', 0, 0).section(u'.', 0, 0);
        return names;
    };
    EXPECT_EQ(dragOf("C1"), QStringList{QStringLiteral("C1")});
    EXPECT_EQ(dragOf("B2"), (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
    ASSERT_TRUE(IPhoneView::dragged().has_value());
    EXPECT_EQ(IPhoneView::dragged()->items.size(), 2);

    // A double-click (a click, then the second press) looks at the item; the picks and the
    // anchor stay as they were.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(grid, rowOf("C1")));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(grid, rowOf("C1")));
    EXPECT_EQ(pickedNames(view), (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
    ASSERT_TRUE(view.look());
    EXPECT_TRUE(view.look()->isVisible());
    QTest::keyClick(view.look(), Qt::Key_Escape);
    ASSERT_EVENTUALLY(!view.look());

    // The tiles speak their name and date, and whether they are picked.
    QAccessibleInterface *tiles = QAccessible::queryAccessibleInterface(grid);
    ASSERT_TRUE(tiles);
    bool heard = false;
    for (int i = 0; i < tiles->childCount(); ++i) {
        QAccessibleInterface *tile = tiles->child(i);
        if (tile && tile->text(QAccessible::Name).startsWith(u"B2.JPG, ")) {
            heard = true;
            EXPECT_TRUE(tile->state().selected);
        }
    }
    EXPECT_TRUE(heard);

    // Picks hidden by a chip count nowhere; another span empties them.
    view.chip(PhoneLibrary::Filter::screenshots)->click();
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(copy->text(), QStringLiteral("Copy 6 New"));
    view.chip(PhoneLibrary::Filter::all)->click();
    EXPECT_EQ(pickedNames(view), (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
    click("C1", Qt::ShiftModifier); // the anchor (A1) is shown again: a range
    EXPECT_EQ(pickedNames(view), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
                                              QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("C1")}));
    view.spanBox()->setCurrentIndex(view.spanBox()->findData(0));
    EXPECT_TRUE(pickedNames(view).isEmpty());
    EXPECT_TRUE(view.selected().isEmpty());
    EXPECT_EQ(Defaults::shared().integer(QStringLiteral("iPhoneSpan")), 0);

    // The keyboard alone: arrows move among the tiles without picking, Space picks the
    // keyboard's tile, Return looks at it.
    grid->setFocus();
    grid->selectionModel()->setCurrentIndex(grid->model()->index(rowOf("A1"), 0), QItemSelectionModel::NoUpdate);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->currentIndex().row(), rowOf("A2"));
    EXPECT_TRUE(pickedNames(view).isEmpty());
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(pickedNames(view), QStringList{QStringLiteral("A2")});
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(view.look());
    EXPECT_TRUE(view.look()->isVisible());
    QTest::keyClick(view.look(), Qt::Key_Escape);
    ASSERT_EVENTUALLY(!view.look());
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(pickedNames(view).isEmpty());
}

// The chips count the span's items whatever is picked, and the empty texts say why nothing
// shows.
TEST(IPhonePage, ChipsCountTheSpanAndEmptyTextsSayWhy)
{
    PageFixture f;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0001.JPG"), {QByteArray(100, 'a'), now - 86'400});
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0002.PNG"), {QByteArray(100, 'a'), now - 2 * 86'400});
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0003.JPG"), {QByteArray(100, 'a'), now - 60 * 86'400});
    f.fake.attach(FakePhone::Device());
    f.browser->start();
    ASSERT_EVENTUALLY(!f.phone().isEmpty());
    Defaults::shared().setInteger(QStringLiteral("iPhoneSpan"), 30);
    IPhoneView view(*f.browser, f.phone(), [] { return nullptr; });
    view.resize(900, 700);
    view.show();
    ASSERT_EVENTUALLY(view.list()->model()->rowCount() == 2);
    QLabel *empty = nullptr;
    for (QLabel *label : view.findChildren<QLabel *>())
        if (label->parentWidget() == view.list()->parentWidget())
            empty = label;
    ASSERT_TRUE(empty);
    struct Case {
        PhoneLibrary::Filter chip;
        int span;
        int shown;
        QString emptyText;
    };
    const Case cases[] = {
        {PhoneLibrary::Filter::notOnComputer, 30, 2, {}},
        {PhoneLibrary::Filter::photos, 30, 1, {}},
        {PhoneLibrary::Filter::videos, 30, 0, QStringLiteral("None here")},
        {PhoneLibrary::Filter::screenshots, 90, 1, {}},
        {PhoneLibrary::Filter::all, 90, 3, {}},
        {PhoneLibrary::Filter::videos, 0, 0, QStringLiteral("None here")},
    };
    for (const Case &c : cases) {
        view.spanBox()->setCurrentIndex(view.spanBox()->findData(c.span));
        view.chip(c.chip)->click();
        EXPECT_EQ(view.list()->model()->rowCount(), c.shown) << int(c.chip) << " " << c.span;
        EXPECT_EQ(view.list()->isVisible(), c.shown > 0);
        if (!c.emptyText.isEmpty()) {
            EXPECT_TRUE(empty->isVisible());
            EXPECT_EQ(empty->text(), c.emptyText);
        }
        EXPECT_TRUE(view.chip(c.chip)->isChecked());
    }
    // Copied already: "Not on Mac yet" has nothing, and says so.
    view.spanBox()->setCurrentIndex(view.spanBox()->findData(30));
    view.setTarget(f.home.folder(QStringLiteral("Pictures")));
    view.chip(PhoneLibrary::Filter::notOnComputer)->click();
    view.startCopy();
    ASSERT_EVENTUALLY(view.list()->model()->rowCount() == 0);
    EXPECT_EQ(empty->text(), QStringLiteral("Everything here is on this computer already"));
    EXPECT_EQ(view.chip(PhoneLibrary::Filter::notOnComputer)->isChecked(), true);
}

// A long video's sample is its first megabytes and its index where it lies at the end, each
// at its own place, with nothing read in between: the picture needs no more.
TEST(IPhoneBrowser, AVideosSampleIsItsHeadAndItsIndexAndNothingBetween)
{
    PageFixture f;
    const auto box = [](const char *type, const QByteArray &body) -> QByteArray {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(body.size() + 8), out.data());
        return out + QByteArray(type, 4) + body;
    };
    QByteArray media(int(PhoneSession::kVideoHead + 3 * 1024 * 1024), '\0');
    for (int i = 0; i < media.size(); i += 4096)
        media[i] = char(i / 4096);
    const QByteArray head = box("ftyp", QByteArray("qt  \0\0\0\0qt  ", 12));
    const QByteArray index = box("moov", box("mvhd", QByteArray(100, 'm')) + QByteArray(2000, 'i'));
    const QByteArray movie = head + box("mdat", media) + index;
    f.fake.files.insert(QStringLiteral("/DCIM/100APPLE/IMG_0009.MOV"), {movie, QDateTime::currentSecsSinceEpoch() - 86'400});
    f.fake.attach(FakePhone::Device());
    PhoneSession session(FakePhone::Device().serial);
    ASSERT_EQ(session.outcome(), PhoneSession::Outcome::ok);
    const int fd = session.videoSample(QStringLiteral("/DCIM/100APPLE/IMG_0009.MOV"), movie.size());
    ASSERT_GE(fd, 0);
    QByteArray sample(movie.size(), Qt::Uninitialized);
    qint64 got = 0;
    while (got < sample.size()) {
        const ssize_t n = ::pread(fd, sample.data() + got, size_t(sample.size() - got), off_t(got));
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    ASSERT_EQ(got, movie.size());
    EXPECT_EQ(sample.left(int(PhoneSession::kVideoHead)), movie.left(int(PhoneSession::kVideoHead)));
    EXPECT_EQ(sample.right(index.size()), index);
    EXPECT_EQ(sample.mid(int(PhoneSession::kVideoHead), 4096), QByteArray(4096, '\0')) << "between them, nothing";
    std::lock_guard guard(f.fake.lock);
    EXPECT_LT(f.fake.bytesServed.value(QStringLiteral("/DCIM/100APPLE/IMG_0009.MOV")), PhoneSession::kVideoHead + index.size() + 1024);
}
