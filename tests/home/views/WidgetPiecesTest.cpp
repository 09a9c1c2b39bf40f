/*
 * Checks the parts a home widget is built from: the view that asks for a folder, the panel that
 * picks one, and the tile that shows a file. The views are built directly and questioned through
 * their accessors. The panel is reached as a real top-level dialog, and tile pictures come from
 * files written to a temporary home.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "browser/preview/ThumbnailLoader.h"
#include "home/WidgetReadings.h"
#include "home/views/WidgetPickFolder.h"
#include "home/views/WidgetThumbnail.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Finds the panel by object name among the top-level widgets, since openWidgetFolderPanel isn't
// used for a return value here. A dialog that was rejected may still be listed, so hidden ones are
// passed over. Gives null when none is showing.
QFileDialog *openFolderDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->objectName() == QLatin1String("widgetFolderDialog")
                                                             && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

}

TEST(WidgetPieces, PickStateSaysWhyAndPicks)
{
    const struct {
        bool photoFrame;
        bool gone;
        const char *message;
        bool title;
    } cases[] = {
        {true, false, "Pick a folder of pictures. Each day shows another.", true},
        {false, false, "Pick a folder to see its newest files here.", false},
        {true, true, "The folder can't be found.", true},
        {false, true, "The folder can't be found.", false},
    };
    for (const auto &c : cases) {
        // Each row gets its own counter and view, so one click must give exactly one pick.
        int picks = 0;
        WidgetPickFolder view(c.photoFrame, c.gone, [&] { ++picks; });
        EXPECT_EQ(view.messageText(), QString::fromUtf8(c.message));
        auto *title = view.findChild<QLabel *>(QStringLiteral("widgetPickTitle"));
        EXPECT_EQ(title != nullptr, c.title);
        if (title) {
            EXPECT_EQ(title->text(), QStringLiteral("PHOTO FRAME"));
        }
        EXPECT_EQ(view.layout()->contentsMargins().left(), c.photoFrame ? 15 : 0);
        EXPECT_EQ(view.button()->text(), QString::fromUtf8("Pick a Folder…"));
        EXPECT_FALSE(view.button()->accessibleName().isEmpty());
        view.button()->click();
        EXPECT_EQ(picks, 1);
    }
}

TEST(WidgetPieces, FolderPanelChoosesOneFolderFreeStanding)
{
    TempHome home;
    const QString chosenFolder = home.folder(QStringLiteral("Pictures/Trips"));
    QStringList chosen;
    openWidgetFolderPanel([&](const QString &path) { chosen << path; });
    QFileDialog *dialog = openFolderDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Pick"));
    dialog->reject();
    // Lets work queued by the rejection run first, so a late callback would show up in the check
    // below.
    QApplication::processEvents();
    EXPECT_TRUE(chosen.isEmpty());

    openWidgetFolderPanel([&](const QString &path) { chosen << path; });
    dialog = openFolderDialog();
    ASSERT_NE(dialog, nullptr);
    // The signal is sent by hand in place of a user's choice. The path ends in "Pictures/Trips/./"
    // and must arrive cleaned, as "Pictures/Trips".
    Q_EMIT dialog->fileSelected(chosenFolder + QStringLiteral("/./"));
    EXPECT_EQ(chosen, QStringList{chosenFolder});
    dialog->reject();
}

TEST(WidgetPieces, ThumbnailTileShowsTheFileOrTheDocSymbol)
{
    TempHome home;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = home.path(QStringLiteral("view.png"));
    ASSERT_TRUE(picture.save(path));
    const QString text = home.file(QStringLiteral("notes.txt"), "words");
    QList<WidgetFile> files = WidgetReadings::list(home.path());
    WidgetFile pictureFile, textFile;
    for (const WidgetFile &file : files) {
        if (WidgetReadings::fileName(file.path) == QLatin1String("view.png"))
            pictureFile = file;
        if (WidgetReadings::fileName(file.path) == QLatin1String("notes.txt"))
            textFile = file;
    }
    // Fails early if the listing missed the picture, as pictureFile would then still be a default
    // value.
    ASSERT_EQ(pictureFile.path, path);

    WidgetThumbnail small(textFile, 30, std::nullopt);
    EXPECT_EQ(small.sizeHint().width(), 30);
    // The symbol is 0.4 of the tile's shorter side: 30 gives 12 here, and 72 by 34 gives 13.6
    // below.
    EXPECT_NEAR(small.symbolSize(), 12.0, 1e-9);
    EXPECT_EQ(small.toolTip(), QStringLiteral("notes.txt"));
    WidgetThumbnail wide(pictureFile, 72, 34);
    EXPECT_NEAR(wide.symbolSize(), 13.6, 1e-9);
    EXPECT_EQ(wide.toolTip(), QStringLiteral("view.png"));
    // The picture's thumbnail arrives from the loader; the tile keeps it.
    ASSERT_EVENTUALLY(wide.hasImage());
    // No events run between this call and the check, so the picture seen there is the earlier
    // file's.
    wide.setFile(textFile);
    EXPECT_TRUE(wide.hasImage()); // kept until another answer comes
}
