// The browser window on a folder is read whole by a screen reader in each of its looks, with
// the side panels, Peek and the transfer strip shown: each control and item it reaches has a
// name to say.
#include "RoutingFixture.h"

#include "support/UnnamedParts.h"

#include "browser/model/PaneTransfers.h"
#include "browser/insights/views/InsightsPanel.h"
#include "browser/preview/views/PeekOverlay.h"
#include "browser/preview/views/PeekPdfView.h"
#include "browser/preview/views/PeekStage.h"
#include "browser/preview/views/PreviewPane.h"
#include "browser/search/views/QuickSwitcherView.h"
#include "browser/sidebar/views/SidebarRow.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QThread>

#include <atomic>

namespace {

// Picks what the test body brings up before it reads the window. The three Peek values share one
// branch there and differ in the file selected and in the scroll bar waited for.
enum class Scene { insights, preview, peekPicture, peekText, peekPdf, transfer, switcher };

// One run of the test. The name becomes the suffix of the test's name, so it must be unique among
// the cases and hold just letters, digits and underscores.
struct WindowCase {
    const char *name;
    ViewMode look;
    Scene scene;
};

// Insights, preview and transfer run in icons, list and columns. The Peek kinds and the switcher
// take just some looks, so a new scene needs its own rows here to be run.
const WindowCase kCases[] = {
    {"icons_insights", ViewMode::icons, Scene::insights},
    {"list_insights", ViewMode::list, Scene::insights},
    {"columns_insights", ViewMode::columns, Scene::insights},
    {"icons_preview", ViewMode::icons, Scene::preview},
    {"list_preview", ViewMode::list, Scene::preview},
    {"columns_preview", ViewMode::columns, Scene::preview},
    {"icons_peek_picture", ViewMode::icons, Scene::peekPicture},
    {"list_peek_text", ViewMode::list, Scene::peekText},
    {"columns_peek_picture", ViewMode::columns, Scene::peekPicture},
    {"icons_peek_pdf", ViewMode::icons, Scene::peekPdf},
    {"icons_transfer", ViewMode::icons, Scene::transfer},
    {"list_transfer", ViewMode::list, Scene::transfer},
    {"columns_transfer", ViewMode::columns, Scene::transfer},
    {"list_switcher", ViewMode::list, Scene::switcher},
};

// A picture larger than Peek shows it, in a colour of its own.
void writePicture(const QString &path, int hue)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(hue, 160, 200));
    QPainter painter(&image);
    painter.drawLine(0, 0, 1599, 1199);
    painter.end();
    image.save(path, "PNG");
}

class WindowNames : public RoutingFixture, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override
    {
        RoutingFixture::SetUp();
        pictures = home.folder(QStringLiteral("Pictures"));
        // Makes photo-00.png to photo-05.png with hues 0 to 150. For i = 3 that is photo-03.png
        // with hue 90, the picture the test selects.
        for (int i = 0; i < 6; ++i)
            writePicture(pictures + QStringLiteral("/photo-%1.png").arg(i, 2, 10, QLatin1Char('0')), i * 30);
        // Text wider and longer than Peek shows at once.
        QByteArray text;
        for (int line = 0; line < 400; ++line)
            text += QByteArray("line ") + QByteArray::number(line) + ' ' + QByteArray(300, 'x') + '\n';
        notes = home.file(QStringLiteral("Pictures/notes.txt"), text);
        // Pages taller than Peek shows at once.
        pdf = pictures + QStringLiteral("/pages.pdf");
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        for (int page = 0; page < 4; ++page) {
            // QPdfWriter starts on its first page, so a new one is asked for before pages 2 to 4
            // alone. Asking before the first would put a blank page in front.
            if (page > 0)
                writer.newPage();
            painter.drawText(QPointF(200, 200), QStringLiteral("Page %1").arg(page + 1));
        }
        // Ending the painter finishes the PDF, so the file is whole before the test opens its
        // folder.
        painter.end();
    }
    void TearDown() override
    {
        // The flag goes up before the wait, since the transfer scene's job loops until it is set
        // or the job is cancelled. The job reads this fixture's member, so its status must clear
        // before the fixture goes away.
        stopWork = true;
        if (window && pane()) {
            ASSERT_EVENTUALLY(!PaneTransfers::of(pane())->status());
        }
        RoutingFixture::TearDown();
    }

    QString pictures;
    QString notes;
    QString pdf;
    // Atomic because the job polls it while the test goes on: the job cannot end until TearDown
    // sets this, so it must run on another thread.
    std::atomic_bool stopWork = false;
};

TEST_P(WindowNames, EveryControlAndItemAReaderReachesHasAName)
{
    const WindowCase &c = GetParam();
    // Set before the window opens, and turned off for the other scenes, so Insights is asked for
    // just where the case names it.
    AppSettings::shared().setShowsInsights(c.scene == Scene::insights);
    open(pictures);
    window->resize(1280, 800);
    pane()->setViewMode(c.look);
    const QString picture = pictures + QStringLiteral("/photo-03.png");

    switch (c.scene) {
    case Scene::insights:
        // In columns the panel's presence is not required: that case reads whatever the window
        // shows there.
        if (c.look != ViewMode::columns) {
            ASSERT_EVENTUALLY(window->findChild<InsightsPanel *>() && window->findChild<InsightsPanel *>()->isVisible());
        }
        break;
    case Scene::preview:
        pane()->setShowPreview(true);
        pane()->selection().set({picture});
        if (c.look != ViewMode::columns) {
            ASSERT_EVENTUALLY(window->findChild<PreviewPane *>() && window->findChild<PreviewPane *>()->isVisible());
        }
        break;
    case Scene::peekPicture:
    case Scene::peekText:
    case Scene::peekPdf: {
        // Text takes the notes, PDF takes the pages, and the picture scene falls through to
        // photo-03.png.
        pane()->selection().set({c.scene == Scene::peekText ? notes : c.scene == Scene::peekPdf ? pdf : picture});
        pane()->opening().togglePeek();
        ASSERT_EVENTUALLY(window->findChild<PeekOverlay *>() && window->findChild<PeekOverlay *>()->isVisible());
        auto *stage = window->findChild<PeekOverlay *>()->findChild<PeekStage *>();
        ASSERT_TRUE(stage);
        // The stage can exist before its content does, and reading it then would miss the controls
        // that come with the content.
        ASSERT_EVENTUALLY(stage->isLoaded());
        // What Peek scrolls shows its scroll bar.
        if (c.scene == Scene::peekText) {
            ASSERT_EVENTUALLY(stage->findChild<QPlainTextEdit *>()->verticalScrollBar()->isVisible());
        }
        if (c.scene == Scene::peekPdf) {
            ASSERT_EVENTUALLY(stage->findChild<PeekPdfView *>()->verticalScrollBar()->isVisible());
        }
        break;
    }
    case Scene::transfer: {
        TransferStatus start;
        start.kind = TransferKind::copy;
        start.folderName = QStringLiteral("Pictures");
        // Copies nothing: the job sleeps in 5 ms steps to keep a transfer under way while the
        // names are read.
        PaneTransfers::of(pane())->runFileWork(start, [this](const PaneTransfers::WorkProgress &, const std::atomic_bool &cancelled) {
            while (!cancelled.load() && !stopWork.load())
                QThread::msleep(5);
            return PaneTransfers::WorkDone();
        });
        ASSERT_EVENTUALLY(PaneTransfers::of(pane())->status().has_value());
        break;
    }
    case Scene::switcher:
        state().setShowsSwitcher(true);
        // Shown once its panel has come in.
        ASSERT_EVENTUALLY(window->findChild<QWidget *>(QStringLiteral("quickSwitcherPanel"))
                          && window->findChild<QWidget *>(QStringLiteral("quickSwitcherPanel"))->isVisible());
        break;
    }
    // The scroll bars and panels laid out for what they now hold.
    QCoreApplication::processEvents();
    // A second pass handles events that the first one caused to be posted.
    QCoreApplication::processEvents();
    const QStringList unnamed =
        UnnamedParts::under(QAccessible::queryAccessibleInterface(window.get()), UnnamedParts::readerRoles());
    EXPECT_TRUE(unnamed.isEmpty()) << c.name << ", no name:\n" << unnamed.join(u'\n').toStdString();
    // The sidebar's lines are pressed like buttons: a reader must present them as such, not
    // pass them over as plain fillers.
    const QSet<QAccessible::Role> presented = UnnamedParts::readerRoles();
    // Counts the visible rows, so that a sidebar with none cannot pass the role check by having
    // nothing to check.
    int lines = 0;
    for (SidebarRow *row : window->findChildren<SidebarRow *>()) {
        if (!row->isVisible())
            continue;
        ++lines;
        QAccessibleInterface *line = QAccessible::queryAccessibleInterface(row);
        EXPECT_TRUE(presented.contains(line->role()))
            << c.name << ": " << row->entry().title.toStdString() << " has role 0x" << std::hex << int(line->role());
    }
    EXPECT_GE(lines, 5) << c.name;
}

// Names each run after its case, as in
// EachLook/WindowNames.EveryControlAndItemAReaderReachesHasAName/list_switcher, so one can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(EachLook, WindowNames, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

}
