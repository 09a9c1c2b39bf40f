// A long folder's first screenful on screen before its whole listing: the grid shows it (not
// the spinner), the status bar and the section header count the whole folder, and the rows
// stay where they were once all is in.
#include "ViewFixture.h"

#include "browser/content/views/BrowserContent.h"
#include "browser/content/views/StatusBar.h"
#include "browser/model/PaneShown.h"
#include "browser/views/IconGridView.h"
#include "browser/views/PaneItemModel.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

class FirstRowsView : public ViewTest {
protected:
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(FirstRowsView, TheGridShowsTheFirstScreenfulWithTheWholeFoldersCounts)
{
    constexpr int kCount = int(PaneShown::kArrangeOnWorker) + 300;
    const QString folder = home.folder(QStringLiteral("Long"));
    const QByteArray base = QFile::encodeName(folder) + '/';
    for (int i = 0; i < kCount; ++i) {
        const QByteArray number = QByteArray::number(i).rightJustified(6, '0');
        const QByteArray name = i % 100 == 0 ? QByteArray("Folder " + number) : QByteArray("file-" + number + ".txt");
        if (i % 100 == 0) {
            ASSERT_EQ(::mkdir(QByteArray(base + name).constData(), 0755), 0);
            continue;
        }
        const int fd = ::open(QByteArray(base + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    auto pane = std::make_unique<DirectoryModel>(folder, nullptr, home.path());
    pane->setViewMode(ViewMode::icons);
    BrowserContent content(pane.get());
    StatusBar bar(pane.get());

    struct Seen {
        BrowserContent::Page page = BrowserContent::Page::none;
        QString counts;
        QList<int> headerCounts;
        QStringList rows;
    };
    std::optional<Seen> seen;
    // Connected after the content: its page is already the one shown when this runs.
    QObject::connect(pane.get(), &DirectoryModel::shownItemsReset, [&] {
        if (seen || !pane->firstRowsWhole())
            return;
        Seen now;
        now.page = content.page();
        now.counts = bar.countsText();
        if (auto *grid = qobject_cast<IconGridView *>(content.pageWidget())) {
            for (const IconGrid::Section &section : grid->itemModel()->sections())
                now.headerCounts.append(section.count);
        }
        for (const FileItem &item : pane->shownItems())
            now.rows.append(item.name);
        seen = now;
    });
    show(content);
    ASSERT_TRUE(settled(*pane));
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->page, BrowserContent::Page::icons);
    EXPECT_EQ(seen->counts, QStringLiteral("20,300 items"));
    // The headers count every folder and file of the folder, not those of the first screenful.
    EXPECT_EQ(seen->headerCounts, (QList<int>{kCount / 100, kCount - kCount / 100}));
    EXPECT_EQ(seen->rows.size(), PaneListing::kFirstRows);

    EXPECT_EQ(content.page(), BrowserContent::Page::icons);
    EXPECT_EQ(bar.countsText(), QStringLiteral("20,300 items"));
    QStringList rows;
    for (const FileItem &item : pane->shownItems().mid(0, seen->rows.size()))
        rows.append(item.name);
    EXPECT_EQ(rows, seen->rows);
}

} // namespace
