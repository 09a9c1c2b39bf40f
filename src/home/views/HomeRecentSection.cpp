/*
 * Shows the recently used files as a grid of tiles, with a heading above and a line of text for an
 * empty list. Both signals of the store lead to rebuild(), which discards the tiles and makes new
 * ones from the store's list. Each tile gets two callbacks that hold the window weakly and act on
 * the pane that is active when they run, not the one active when the tile was made.
 */
#include "home/views/HomeRecentSection.h"

#include "app/ContentState.h"
#include "browser/model/DirectoryModel.h"
#include "browser/search/RecentFiles.h"
#include "browser/views/ViewLook.h"
#include "home/views/HomeFilmTile.h"
#include "platform/FileItem.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

constexpr int kRecentColumns = 6;
constexpr int kRecentGap = 16;

// The tiles' grid: draws each tile's shadow under it.
class HomeFilmGrid : public QWidget {
public:
    explicit HomeFilmGrid(QWidget *parent) : QWidget(parent) {}

protected:
    // A parent paints before its children, so the shadows lie under the tiles and may spread into
    // the gaps between them. Hidden tiles are skipped because a discarded one remains a child
    // until its deferred deletion.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (const HomeFilmTile *tile : findChildren<HomeFilmTile *>(Qt::FindDirectChildrenOnly)) {
            if (tile->isVisible())
                tile->paintShadow(painter);
        }
    }
};

} // namespace

QWidget *HomeRecentSection::heading(const QString &title, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    auto *label = new QLabel(title.toUpper(), row);
    label->setObjectName(QStringLiteral("homeSectionHeading"));
    QFont font = ViewLook::font(11, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(ViewLook::current(parent).secondary.name(QColor::HexArgb)));
    // Assistive tools get the title as written, not in the capitals that are drawn.
    label->setAccessibleName(title);
    label->setAccessibleDescription(QStringLiteral("heading"));
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

HomeRecentSection::HomeRecentSection(ContentState &window, RecentFiles &recent, QWidget *parent)
    : QWidget(parent), m_window(window), m_recent(recent), m_grid(new HomeFilmGrid(this)),
      m_gridLayout(new QGridLayout(m_grid)), m_empty(new QLabel(this))
{
    setObjectName(QStringLiteral("homeRecent"));
    setMaximumWidth(760);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(heading(tr("Recent"), this));
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(kRecentGap);
    m_gridLayout->setVerticalSpacing(kRecentGap);
    for (int c = 0; c < kRecentColumns; ++c)
        m_gridLayout->setColumnStretch(c, 1);
    layout->addWidget(m_grid);
    m_empty->setObjectName(QStringLiteral("homeRecentEmpty"));
    m_empty->setText(tr("Files you open will show here."));
    m_empty->setFont(ViewLook::font(12));
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(ViewLook::current(this).secondary.name(QColor::HexArgb)));
    m_empty->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(m_empty);
    connect(&recent, &RecentFiles::filesChanged, this, &HomeRecentSection::rebuild);
    // Needed when the first look finds nothing: the list stays empty, yet the empty line may now
    // appear.
    connect(&recent, &RecentFiles::hasLookedChanged, this, &HomeRecentSection::rebuild);
    rebuild();
}

QList<HomeFilmTile *> HomeRecentSection::tiles() const
{
    return m_grid->findChildren<HomeFilmTile *>();
}

QString HomeRecentSection::emptyText() const
{
    // isVisibleTo() asks whether the line would show if this section did, so the answer holds
    // while the page itself is hidden.
    return m_empty->isVisibleTo(this) ? m_empty->text() : QString();
}

void HomeRecentSection::rebuild()
{
    // takeAt() hands over the layout item, which is deleted here, while its widget goes through
    // deleteLater(): a rebuild started from a tile's own callback must not destroy that tile while
    // it is still running.
    while (QLayoutItem *child = m_gridLayout->takeAt(0)) {
        if (QWidget *widget = child->widget()) {
            widget->hide(); // its shadow goes with it now
            widget->deleteLater();
        }
        delete child;
    }
    const QList<RecentFiles::File> files = m_recent.files();
    const QPointer<ContentState> window(&m_window);
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files.at(i).path;
        auto *tile = new HomeFilmTile(path, files.at(i).used, m_grid);
        // Opened as a double-click in the folder view would (asking first for programs);
        // the Home page stays.
        tile->open = [window, path] {
            DirectoryModel *pane = window ? window->active() : nullptr;
            if (!pane)
                return;
            const QPointer<DirectoryModel> target(pane);
            // The file is read into a FileItem on a worker, then the result is queued to the
            // application object's thread. The pane may be gone by then, so its pointer is tested
            // only there, where it is used.
            WorkerPools::start(WorkerPools::Pool::FileOpening, path, [target, path] {
                const FileItem item = FileItem::fromPath(path);
                QMetaObject::invokeMethod(QCoreApplication::instance(), [target, item] {
                    if (target)
                        target->opening().open(item);
                }, Qt::QueuedConnection);
            });
        };
        // Unlike open, this clears the window's page and open workspace before the pane is asked
        // for the folder, and does so even when no pane is active.
        tile->show = [window, path] {
            if (!window)
                return;
            window->panes().setPage(std::nullopt);
            window->panes().setOpenWorkspace(std::nullopt);
            if (DirectoryModel *pane = window->active())
                pane->showInEnclosingFolder(path);
        };
        // Fills row by row: with six columns, the tile at index 7 goes to row 1, column 1.
        m_gridLayout->addWidget(tile, i / kRecentColumns, i % kRecentColumns);
        tile->setVisible(true);
    }
    m_grid->setVisible(!files.isEmpty());
    // Before the store has looked, neither the grid nor the line shows, so the page does not claim
    // too early that there is nothing.
    m_empty->setVisible(files.isEmpty() && m_recent.hasLooked());
}
