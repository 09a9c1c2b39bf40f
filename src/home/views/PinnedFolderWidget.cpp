/*
 * Shows the picked folder in one of three ways: a button with tiles, the folder-picking state, or
 * nothing while a reading runs. setFolder and showEvent start read(), which clears the last
 * result, has the folder found and listed through HomeWidgetTasks, and stores what comes back.
 * rebuild() then derives the content from m_path, m_folder and m_gone, so these have to be set
 * before it is called.
 */
#include "home/views/PinnedFolderWidget.h"

#include "home/HomeWidgetTasks.h"
#include "home/views/WidgetPickFolder.h"
#include "home/views/WidgetThumbnail.h"
#include "home/views/WidgetViewKit.h"
#include "platform/PathText.h"

#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int kPinnedTiles = 4;
constexpr int kPinnedTileSide = 72;
constexpr int kPinnedTileHeight = 34;

struct PinnedReading {
    std::optional<QString> folder;
    QList<WidgetFile> files;
};

}

PinnedFolderWidget::PinnedFolderWidget(std::function<bool()> editing, std::function<void()> pick,
                                       std::function<void(const QString &)> open, QWidget *parent)
    : QWidget(parent), m_editing(std::move(editing)), m_pickAction(std::move(pick)), m_open(std::move(open))
{
    setObjectName(QStringLiteral("pinnedFolderWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rebuild();
}

void PinnedFolderWidget::setFolder(const std::optional<QString> &path, const std::optional<QByteArray> &bookmark)
{
    // The comparison has to come before m_path is overwritten. A new bookmark for the same path is
    // only stored, for the next reading. A hidden widget doesn't read here, since showEvent will.
    const bool changed = path != m_path;
    m_path = path;
    m_bookmark = bookmark;
    if (changed && isVisible())
        read();
}

QString PinnedFolderWidget::lineText() const
{
    if (!m_folder)
        return {};
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole text; "/data/Docs" gives
    // "Docs".
    const QString name = PathText::shown(m_folder->mid(m_folder->lastIndexOf(u'/') + 1));
    return m_count == 1 ? tr("%1 · 1 item").arg(name) : tr("%1 · %2 items").arg(name).arg(m_count);
}

void PinnedFolderWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored,
    // and don't start a reading.
    if (!event->spontaneous())
        read();
}

void PinnedFolderWidget::read()
{
    // Counted up even when there is no path: if the folder is cleared during reading 3, the
    // counter goes to 4 and the result of 3 is dropped.
    const int reading = ++m_reading;
    m_folder.reset();
    m_newest.clear();
    m_gone = false;
    rebuild();
    if (!m_path)
        return;
    const std::optional<QString> path = m_path;
    const std::optional<QByteArray> bookmark = m_bookmark;
    HomeWidgetTasks::run<PinnedReading>(
        this,
        [path, bookmark] {
            PinnedReading result;
            result.folder = WidgetReadings::findFolder(path, bookmark);
            if (result.folder)
                result.files = WidgetReadings::list(*result.folder);
            return result;
        },
        [this, reading](const PinnedReading &result) {
            // A newer reading started meanwhile: this one is stale.
            if (reading != m_reading)
                return;
            if (!result.folder) {
                m_gone = true;
            } else {
                m_folder = result.folder;
                // The count covers the whole listing, not the tiles: nine files give four tiles
                // and "9 items".
                m_count = int(result.files.size());
                m_newest = WidgetReadings::newest(result.files, kPinnedTiles);
            }
            rebuild();
            Q_EMIT folderRead();
        });
}

void PinnedFolderWidget::rebuild()
{
    if (m_content) {
        // deleteLater waits for the event loop, so the old content is hidden now to keep it from
        // showing beside the new.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = nullptr;
    m_pick = nullptr;
    m_button = nullptr;
    if (m_folder) {
        m_button = new WidgetPlainButton(this);
        m_button->setObjectName(QStringLiteral("pinnedFolderButton"));
        m_button->editing = m_editing;
        // The action holds its own copies, so it doesn't depend on m_folder, which read() resets.
        const QString folder = *m_folder;
        const std::function<void(const QString &)> open = m_open;
        m_button->action = [open, folder] {
            if (open)
                open(folder);
        };
        auto *column = new QVBoxLayout(m_button);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        auto *gridBox = new QWidget(m_button);
        gridBox->setObjectName(QStringLiteral("pinnedTiles"));
        // Two rows of 34 and a gap of 6 make 74; fixed, so the line below stays in place with
        // fewer tiles.
        gridBox->setFixedHeight(74);
        auto *grid = new QGridLayout(gridBox);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(6);
        grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        for (int i = 0; i < m_newest.size(); ++i)
            grid->addWidget(new WidgetThumbnail(m_newest.at(i), kPinnedTileSide, kPinnedTileHeight, gridBox), i / 2, i % 2);
        column->addWidget(gridBox);
        auto *line = WidgetViewKit::label(lineText(), 11.5, QFont::Normal, true, m_button);
        line->setObjectName(QStringLiteral("pinnedLine"));
        column->addWidget(line);
        m_button->setAccessibleName(lineText());
        m_content = m_button;
    } else if (!m_path || m_gone) {
        m_pick = new WidgetPickFolder(false, m_gone, m_pickAction, this);
        m_pick->setFixedHeight(104);
        m_content = m_pick;
    }
    if (m_content) {
        static_cast<QVBoxLayout *>(layout())->addWidget(m_content, 0, Qt::AlignTop);
        // A child added to a parent that is already visible stays hidden until shown.
        m_content->show();
    }
}
