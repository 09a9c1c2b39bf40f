/*
 * Lays out two stacked buttons, the count with its tiles above and the tidy line below, and fills
 * the upper one from a folder listing. A show that the program causes starts a read: the path is
 * fetched on the main thread, the listing is made in a worker, and the result goes to present(),
 * the one place that replaces the tiles. A running number ties each result to its request, so a
 * late answer from an earlier read is dropped.
 */
#include "home/views/DownloadsInboxWidget.h"

#include "browser/model/ViewChoices.h"
#include "browser/views/ViewLook.h"
#include "home/HomeWidgets.h"
#include "home/HomeWidgetTasks.h"
#include "home/views/WidgetThumbnail.h"
#include "home/views/WidgetViewKit.h"
#include "platform/Clock.h"
#include "settings/ThemeTypeface.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int kInboxTiles = 4;
constexpr int kInboxDays = 7;
constexpr int kInboxTileSide = 30;

}

DownloadsInboxWidget::DownloadsInboxWidget(std::function<void()> open, std::function<void()> tidy,
                                           std::function<bool()> editing, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("downloadsInboxWidget"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);

    m_inbox = new WidgetPlainButton(this);
    m_inbox->setObjectName(QStringLiteral("downloadsInboxButton"));
    m_inbox->action = std::move(open);
    // Copied, not moved, because the same callback is moved into the tidy button further down and
    // both buttons need it.
    m_inbox->editing = editing;
    auto *inboxColumn = new QVBoxLayout(m_inbox);
    inboxColumn->setContentsMargins(0, 0, 0, 0);
    inboxColumn->setSpacing(8);
    auto *countRow = new QHBoxLayout;
    countRow->setSpacing(6);
    m_countLabel = new MonoDigitsLabel(m_inbox);
    m_countLabel->setObjectName(QStringLiteral("downloadsCount"));
    // The system font, not the theme's.
    m_countLabel->setFont(ThemeFonts::systemFont(32, QFont::DemiBold));
    countRow->addWidget(m_countLabel, 0, Qt::AlignBottom);
    m_newLabel = WidgetViewKit::label(newThisWeekText(), 12, QFont::Normal, true, m_inbox);
    m_newLabel->setObjectName(QStringLiteral("downloadsNewLabel"));
    countRow->addWidget(m_newLabel, 0, Qt::AlignBottom);
    countRow->addStretch(1);
    inboxColumn->addLayout(countRow);
    m_row = new QWidget(m_inbox);
    m_row->setObjectName(QStringLiteral("downloadsTiles"));
    // Tiles are 36 high with a point of shadow; the row keeps that height when empty.
    m_row->setFixedHeight(37);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(5);
    // This stretch stays the last item of the row: it holds the tiles to the leading side, and
    // present() relies on it being there when it clears the row.
    m_rowLayout->addStretch(1);
    inboxColumn->addWidget(m_row);
    outer->addWidget(m_inbox);

    m_tidy = new WidgetPlainButton(this);
    m_tidy->setObjectName(QStringLiteral("tidyDownloadsButton"));
    m_tidy->action = std::move(tidy);
    m_tidy->editing = std::move(editing);
    m_tidy->setAccessibleName(tr("Tidy Downloads"));
    auto *tidyLayout = new QHBoxLayout(m_tidy);
    tidyLayout->setContentsMargins(0, 0, 0, 0);
    auto *tidyLabel = WidgetViewKit::label(tidyTitle(), 12, QFont::Normal, false, m_tidy);
    WidgetViewKit::setColour(tidyLabel, HomeWidgetKinds::fixedPurple(ViewLook::current(this).dark));
    tidyLayout->addWidget(tidyLabel);
    tidyLayout->addStretch(1);
    outer->addWidget(m_tidy);
    outer->addStretch(1);
    // An empty list rather than none gives the labels the wording of a folder that exists. The
    // count of 0 this produces is then taken back, so the dash shows until the first read is in.
    present(QList<WidgetFile>{});
    m_count.reset();
    m_countLabel->setText(countText());
}

QString DownloadsInboxWidget::countText() const
{
    return m_count ? QString::number(*m_count) : QStringLiteral("—");
}

void DownloadsInboxWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a minimised window being restored,
    // and start no new read.
    if (!event->spontaneous())
        read();
}

void DownloadsInboxWidget::read()
{
    // If the widget is shown twice in quick succession, the reads are numbered 1 and 2; when
    // answer 1 arrives, m_reading is already 2 and the answer is ignored.
    const int reading = ++m_reading;
    // The folder comes from the settings store, which only the main thread reads: asked here,
    // the worker gets the path alone and nothing that may go with Home.
    const QString folder = m_folder ? m_folder() : ViewChoices::downloadsInUse();
    HomeWidgetTasks::run<std::optional<QList<WidgetFile>>>(
        this,
        [folder]() -> std::optional<QList<WidgetFile>> {
            // None means there is no such folder, which present() words differently from an empty
            // list. A plain file at that path counts as no folder too.
            if (!QFileInfo(folder).isDir())
                return std::nullopt;
            return WidgetReadings::list(folder);
        },
        [this, reading](const std::optional<QList<WidgetFile>> &files) {
            if (reading != m_reading)
                return;
            present(files);
            Q_EMIT folderRead();
        });
}

void DownloadsInboxWidget::present(const std::optional<QList<WidgetFile>> &files)
{
    // A folder that is not there is said so, never counted as one with nothing new.
    m_count = files ? std::optional<int>(WidgetReadings::countAdded(*files, kInboxDays, Clock::shared().now())) : std::nullopt;
    m_newest = files ? WidgetReadings::newest(*files, kInboxTiles) : QList<WidgetFile>{};
    m_countLabel->setText(countText());
    m_newLabel->setText(files ? newThisWeekText() : noFolderText());
    // Stops at one item, the stretch. Taking an item out of a layout deletes neither the item nor
    // its widget, so both are deleted here.
    while (m_rowLayout->count() > 1) {
        QLayoutItem *item = m_rowLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m_newest.size(); ++i) {
        auto *tile = new WidgetThumbnail(m_newest.at(i), kInboxTileSide, std::nullopt, m_row);
        // Index i lies before the stretch, so the tiles keep the order of m_newest.
        m_rowLayout->insertWidget(i, tile, 0, Qt::AlignVCenter);
    }
    m_inbox->setAccessibleName(files ? tr("%1 new this week").arg(countText()) : noFolderText());
}

QString DownloadsInboxWidget::newThisWeekText()
{
    return tr("new this week");
}

QString DownloadsInboxWidget::noFolderText()
{
    return tr("No Downloads folder");
}

QString DownloadsInboxWidget::tidyTitle()
{
    return tr("Tidy Downloads ›");
}
