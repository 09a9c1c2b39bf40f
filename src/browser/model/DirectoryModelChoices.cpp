// View choices kept per folder and everywhere: files first, sort order, group mode.
#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "browser/model/ViewChoices.h"
#include "platform/Defaults.h"

#include <QDir>


void DirectoryModel::setFilesFirst(bool filesFirst)
{
    // Runs before the store is written, so when the announcement comes back to this pane its value
    // already matches and nothing is reset again.
    if (PaneModel::assign(this, m_filesFirst, filesFirst, &DirectoryModel::filesFirstChanged))
        m_shown.dropListedCache();
    if (m_everywhere) {
        // Written and announced even when this pane's value did not change, since the store may
        // hold another one.
        m_everywhere->setBoolean(QLatin1String(ViewChoices::kFilesFirst), filesFirst);
        ViewChoicesNotifier::shared().post(m_everywhere);
    }
}

void DirectoryModel::setSortOrder(const SortOrder &order)
{
    if (PaneModel::assign(this, m_sortOrder, order, &DirectoryModel::sortOrderChanged))
        m_shown.resetRows(PaneShown::Rows::shown);
    // Where items were means something in the Trash only: that order stays with this pane.
    if (!m_everywhere || SortOrders::fieldOf(order) == SortField::trashedFrom)
        return;
    // An empty text means the order has no stored form; it then applies to this pane and the store
    // keeps its earlier choice.
    const QString text = ViewChoices::sortChoiceText(order);
    if (text.isEmpty())
        return;
    // Downloads keeps its order under a key of its own. It is not announced, as
    // applyEverywhereChoices reads only the order for the other folders.
    if (isDownloads()) {
        m_everywhere->setText(QLatin1String(ViewChoices::kSortDownloads), text);
    } else {
        m_everywhere->setText(QLatin1String(ViewChoices::kSortEverywhere), text);
        ViewChoicesNotifier::shared().post(m_everywhere);
    }
}

void DirectoryModel::setGroupMode(GroupMode mode)
{
    if (PaneModel::assign(this, m_groupMode, mode, &DirectoryModel::groupModeChanged))
        m_shown.resetRows(PaneShown::Rows::display);
    // Not tied to a change of mode: choosing the current mode again also closes an opened place.
    setOpened(std::nullopt);
    if (m_everywhere) {
        m_everywhere->setText(QLatin1String(ViewChoices::kGroupModeEverywhere), GroupModes::rawValue(mode));
        ViewChoicesNotifier::shared().post(m_everywhere);
    } else {
        // Without a common store the mode is kept for this folder alone, under its cleaned path.
        Defaults::shared().setText(QLatin1String(ViewChoices::kGroupModePrefix) + QDir::cleanPath(currentFolder()),
                                   GroupModes::rawValue(mode));
    }
}

void DirectoryModel::loadFolderChoices()
{
    // Loading only reads the stores and announces nothing to other panes, so moving to another
    // folder cannot change their choices.
    const std::optional<GroupMode> folderMode = ViewChoices::folderGroupMode(Defaults::shared(), currentFolder());
    const ViewChoices::Settled settled = ViewChoices::settle(isDownloads(), m_everywhere, folderMode, m_sortOrder);
    if (PaneModel::assign(this, m_groupMode, settled.groupMode, &DirectoryModel::groupModeChanged))
        m_shown.resetRows(PaneShown::Rows::display);
    setOpened(std::nullopt);
    if (PaneModel::assign(this, m_sortOrder, settled.sortOrder, &DirectoryModel::sortOrderChanged))
        m_shown.resetRows(PaneShown::Rows::shown);
}

void DirectoryModel::applyEverywhereChoices()
{
    if (!m_everywhere)
        return;
    // An announcement names the store but not the choice that changed, so each choice is read
    // again and compared with the pane's own.
    const bool filesFirst = m_everywhere->boolean(QLatin1String(ViewChoices::kFilesFirst)).value_or(false);
    if (PaneModel::assign(this, m_filesFirst, filesFirst, &DirectoryModel::filesFirstChanged))
        m_shown.dropListedCache();

    if (const std::optional<QString> text = m_everywhere->text(QLatin1String(ViewChoices::kGroupModeEverywhere))) {
        const std::optional<GroupMode> mode = GroupModes::fromRawValue(*text);
        // A missing or unknown text leaves the mode alone. An opened place is closed only on a
        // real change, so another pane's files-first choice does not close it.
        if (mode && *mode != m_groupMode) {
            m_groupMode = *mode;
            Q_EMIT groupModeChanged();
            m_shown.resetRows(PaneShown::Rows::display);
            setOpened(std::nullopt);
        }
    }

    // Downloads follows the shared files-first and group choices above, but not the shared sort
    // order.
    if (isDownloads())
        return;
    const std::optional<SortOrder> order =
        ViewChoices::storedSortOrder(m_everywhere, QLatin1String(ViewChoices::kSortEverywhere));
    if (order && PaneModel::assign(this, m_sortOrder, *order, &DirectoryModel::sortOrderChanged))
        m_shown.resetRows(PaneShown::Rows::shown);
}

bool DirectoryModel::isDownloads() const
{
    // Compares whole paths, so a folder inside Downloads does not count as Downloads.
    return QDir::cleanPath(currentFolder()) == ViewChoices::downloadsInUse();
}
