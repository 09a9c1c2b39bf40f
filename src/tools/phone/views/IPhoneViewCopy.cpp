// The phone page's copy bar: where to copy to, the copy with its progress and Cancel, and
// the copy itself with its notice and Undo (also started by drops on the sidebar).
#include "tools/phone/views/IPhoneView.h"

#include "browser/fileops/FileOperationRecord.h"
#include "browser/model/DirectoryModel.h"
#include "browser/sidebar/SavedFolders.h"
#include "platform/Defaults.h"
#include "platform/Symbols.h"
#include "settings/ThemeTypeface.h"
#include "tools/phone/views/PhonePageParts.h"
#include "tools/phone/views/PhoneTileGrid.h"
#include "workspaces/Workspaces.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

using PhonePage::countText;
using PhonePage::text;

// Makes the bar's widgets as children of ready; the layout only places them. The bar is left half
// filled: setTarget gives the target button its title and icon, and updateCopyBar writes the line
// about the picks and the copy button's label. Both use these widgets, so this has to run before
// either of them.
void IPhoneView::buildCopyBar(QWidget *ready, QBoxLayout *into)
{
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 10, 20, 10);
    bar->setSpacing(10);
    m_pickedText = PhonePage::textLabel(ready, 12.5, QFont::Normal, false);
    m_clear = new QPushButton(text("Clear"), ready);
    m_clear->setFlat(true);
    m_clear->setFont(themedFont(12.5));
    m_clear->setAccessibleName(m_clear->text());
    // m_selected is emptied as well as the grid's selection because it can also hold ids of picks
    // that the current chip, span or search hides, and the grid has no rows for those. Without it
    // they would come back selected at the next rebuildList.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_grid->selectionModel()->clearSelection();
        m_selected.clear();
        updateCopyBar();
    });
    bar->addWidget(m_pickedText);
    bar->addWidget(m_clear);
    bar->addStretch();
    auto *copyTo = PhonePage::textLabel(ready, 12.5, QFont::Normal, true);
    copyTo->setText(text("Copy to"));
    bar->addWidget(copyTo);
    m_targetButton = new QToolButton(ready);
    m_targetButton->setPopupMode(QToolButton::InstantPopup);
    m_targetButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_targetButton->setAccessibleName(text("Copy to"));
    auto *menu = new QMenu(m_targetButton);
    // The menu is filled as it opens, so favourites and workspaces added or removed since the last
    // time are right. The actions hold their folder or workspace by value, because the loop's
    // variables are gone by the time one is chosen.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (const QString &folder : folderTargets())
            menu->addAction(PhonePage::folderTitle(folder), this, [this, folder] { setTarget(folder); });
        const QList<PhoneCopyTarget> workspaces = workspaceTargets();
        // Without workspaces the heading is left out too, so the menu shows no empty section.
        if (!workspaces.isEmpty()) {
            menu->addSection(QCoreApplication::translate("QuickSwitcher", "Workspaces"));
            for (const PhoneCopyTarget &workspace : workspaces)
                menu->addAction(workspace.title(Workspaces::shared()), this, [this, workspace] { setTarget(workspace); });
        }
        menu->addSeparator();
        menu->addAction(text("Choose a Folder…"), this, [this] {
            // The dialog runs its own event loop until it is closed. Cancelling it leaves the
            // target as it was; an accepted path converts to a PhoneCopyTarget on its way into
            // setTarget.
            QFileDialog dialog(this);
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            dialog.setLabelText(QFileDialog::Accept, text("Copy Here"));
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                setTarget(dialog.selectedFiles().constFirst());
        });
    });
    m_targetButton->setMenu(menu);
    bar->addWidget(m_targetButton);
    m_copy = new QPushButton(ready);
    m_copy->setDefault(true);
    m_copy->setMinimumWidth(70);
    connect(m_copy, &QPushButton::clicked, this, &IPhoneView::startCopy);
    bar->addWidget(m_copy);
    // While the button's copy runs: how far it is, and a way to stop it.
    m_progress = new QProgressBar(ready);
    // The bar counts in thousandths, not bytes: QProgressBar holds an int, and the size of a large
    // copy in bytes would not fit in one. startCopy's progress callback does the scaling.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(120);
    m_progress->setAccessibleName(text("Copying"));
    m_progress->hide();
    bar->addWidget(m_progress);
    m_cancel = new QPushButton(text("Cancel"), ready);
    m_cancel->setAccessibleName(text("Cancel the copy"));
    m_cancel->setAutoDefault(false);
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, &IPhoneView::cancelCopy);
    bar->addWidget(m_cancel);
    into->addLayout(bar);
}

// The four usual places come first, in a fixed order, and the favourites follow in the sidebar's
// order. Downloads is asked of QStandardPaths, with the folder under home as the answer when that
// gives nothing.
QStringList IPhoneView::folderTargets()
{
    const QString home = QDir::homePath();
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty())
        downloads = home + QStringLiteral("/Downloads");
    QStringList targets{home + QStringLiteral("/Desktop"), home + QStringLiteral("/Documents"), downloads,
                        home + QStringLiteral("/Pictures")};
    // Then the sidebar's favourites that are there, each folder once.
    QSet<QString> listed;
    // Paths are compared as cleaned text, so a favourite saved as "/home/a/Pictures/" matches
    // "/home/a/Pictures" and is not listed twice. cleanPath does not follow links; it just tidies
    // the text.
    for (const QString &folder : std::as_const(targets))
        listed.insert(QDir::cleanPath(folder));
    for (const SavedFolders::Favorite &favourite : SavedFolders::sidebar().favorites()) {
        if (favourite.missing())
            continue;
        const QString folder = QDir::cleanPath(favourite.resolvedPath());
        if (folder.isEmpty() || listed.contains(folder))
            continue;
        // Added as the loop goes, so two favourites for the same folder give one entry as well.
        listed.insert(folder);
        targets << folder;
    }
    return targets;
}

// A target is made from the workspace's id alone. Its title and destination are worked out later
// against Workspaces::shared(), which is how copyItems can find that the workspace has gone in the
// meantime.
QList<PhoneCopyTarget> IPhoneView::workspaceTargets()
{
    QList<PhoneCopyTarget> targets;
    for (const Workspace &workspace : Workspaces::shared().active())
        targets << PhoneCopyTarget::ofWorkspace(workspace.id);
    return targets;
}

// Changes where the next copy goes. A copy that is running keeps its own target, because copyItems
// holds one by value.
void IPhoneView::setTarget(const PhoneCopyTarget &target)
{
    m_target = target;
    // Cleaned before it is compared and stored, so "/home/a/Pictures/" and "/home/a/Pictures"
    // count as the same choice.
    if (m_target.kind == PhoneCopyTarget::Kind::folder)
        m_target.folder = QDir::cleanPath(m_target.folder);
    // Choosing the target that is already stored writes nothing to the settings.
    if (Defaults::shared().text(QLatin1String(kTargetKey)) != m_target.storedText())
        m_target.store(Defaults::shared());
    m_targetButton->setText(m_target.title(Workspaces::shared()));
    m_targetButton->setIcon(Symbols::icon(m_target.kind == PhoneCopyTarget::Kind::workspace ? QStringLiteral("square.stack")
                                                                                             : QStringLiteral("folder")));
}

// Brings the bar in line with the picks, the counts and the running copy. It reads m_counts and
// the number of shown picks, so rebuildList calls it last.
void IPhoneView::updateCopyBar()
{
    const qsizetype picks = pickedCount();
    // The same choice as toCopy makes, so that the label tells what a click would copy: with 3
    // picks it says "Copy 3", and with no picks and 12 new items in the span it says "Copy 12
    // New". The two have to change together.
    const qsizetype copied = picks > 0 ? picks : m_counts[0];
    if (picks > 0) {
        m_pickedText->setFont(themedFont(12.5, QFont::DemiBold));
        m_pickedText->setText(countText(picks, "%1 selected", "%1 selected"));
        m_clear->show();
        m_copy->setText(countText(picks, "Copy %1", "Copy %1"));
    } else {
        m_pickedText->setFont(themedFont(12.5));
        m_pickedText->setText(text("Pick photos to copy to your computer. Nothing is removed from your iPhone."));
        m_clear->hide();
        m_copy->setText(countText(copied, "Copy %1 New", "Copy %1 New"));
    }
    m_copy->setAccessibleName(m_copy->text());
    // Whether m_copyRun holds a value is what tells the bar that a copy runs; there is no separate
    // flag for it.
    const bool copying = m_copyRun.has_value();
    m_copy->setEnabled(!copying && copied > 0);
    m_copy->setToolTip(copying      ? text("A copy is running")
                       : copied > 0 ? QString()
                                    : text("Everything here is on this computer already"));
    m_progress->setVisible(copying);
    // Cancel stays enabled while the copy stops, so the keyboard's focus stays on it.
    m_cancel->setVisible(copying);
    m_cancel->setText(m_stopping ? text("Stopping…") : text("Cancel"));
    if (!copying)
        m_progress->setValue(0);
    m_grid->updateHeaders();
}

// Copies the picks, or the new items when nothing is picked, and does nothing if that list is
// empty or a copy already runs.
void IPhoneView::startCopy()
{
    const QList<PhoneItem> items = toCopy();
    if (items.isEmpty() || m_copyRun)
        return;
    // The callbacks can run after the page is closed, so they hold a guarded pointer and return
    // when it has become null. Capturing this instead would leave them a dangling pointer.
    QPointer<IPhoneView> self(this);
    m_stopping = false;
    // Started from the keyboard (or a click), the focus goes to Cancel while the copy runs
    // and comes back to the copy button after it.
    const bool focused = m_copy->hasFocus();
    // If the workspace is gone, copyItems calls the done callback before it returns, so that
    // callback runs ahead of this assignment. The nullopt returned then leaves m_copyRun empty and
    // the bar idle.
    m_copyRun = copyItems(
        m_browser, items, m_phoneID, m_target, m_pane,
        [self](bool ran) {
            if (!self)
                return;
            // Read before rebuildList, which hides Cancel through updateCopyBar; a hidden button
            // loses the focus, and the answer would then be false.
            const bool cancelFocused = self->m_cancel->hasFocus();
            // Cleared before rebuildList, so that the updateCopyBar at its end sees no running
            // copy.
            self->m_copyRun.reset();
            self->m_stopping = false;
            // Nothing was copied to a workspace that is gone: the picks stay for another target.
            if (ran) {
                // The picks must be gone before rebuildList, which selects again the shown items
                // whose ids are still in m_selected. A stopped or partly failed copy also arrives
                // with ran true and clears them.
                self->m_selected.clear();
                self->m_grid->selectionModel()->clearSelection();
            }
            self->rebuildList();
            // The keyboard's focus stays on the page: the button, else the tiles, else the chip.
            if (cancelFocused)
                for (QWidget *next : {static_cast<QWidget *>(self->m_copy), static_cast<QWidget *>(self->m_grid),
                                      static_cast<QWidget *>(self->chip(self->m_filter))})
                    if (next && next->isVisible() && next->isEnabled()) {
                        // The copy button is passed over when nothing is left to copy, since
                        // updateCopyBar has disabled it, and the grid when the list is empty and
                        // gives way to a text.
                        next->setFocus(Qt::OtherFocusReason);
                        break;
                    }
        },
        [self](const IPhoneBrowser::CopyProgress &now) {
            // A total of zero would divide by zero below, so such a report is ignored.
            if (!self || now.bytesTotal <= 0)
                return;
            // Multiplied before dividing, as whole numbers would otherwise give 0 until the end:
            // 3,000,000 of 12,000,000 bytes gives 250. The cap keeps the value in the bar's range
            // if more bytes are reported than the total.
            self->m_progress->setValue(int(std::min<qint64>(1000, now.bytesDone * 1000 / now.bytesTotal)));
            const QString done = countText(now.itemsDone, "%1 of %2 copied", "%1 of %2 copied").arg(QLocale().toString(now.itemsTotal));
            self->m_progress->setToolTip(done);
            self->m_progress->setAccessibleDescription(done);
        });
    // Shows Cancel before the focus is handed to it. This also disables the copy button, which
    // takes the focus away from it, so focused had to be read earlier.
    updateCopyBar();
    if (focused && m_copyRun)
        m_cancel->setFocus(Qt::OtherFocusReason);
}

// Asks for a stop and returns; the run ends later, when startCopy's done callback clears m_copyRun
// and m_stopping. Until then m_stopping makes further clicks do nothing.
void IPhoneView::cancelCopy()
{
    if (!m_copyRun || m_stopping)
        return;
    m_stopping = true;
    m_browser.cancelCopy(*m_copyRun);
    updateCopyBar();
}

// Uses no member of the page, so a copy can also run without the page's bar. Returns the run's
// number, which cancelCopy hands back to the browser, or nullopt if nothing was started. A missing
// paneAtStart, or one that gives null, means no notice and no Undo, but done is still called.
std::optional<quint64> IPhoneView::copyItems(IPhoneBrowser &browser, const QList<PhoneItem> &items, const QString &phone,
                                             const PhoneCopyTarget &target, std::function<DirectoryModel *()> paneAtStart,
                                             std::function<void(bool ran)> done,
                                             std::function<void(const IPhoneBrowser::CopyProgress &)> progress)
{
    const std::optional<QString> destination = target.destination(Workspaces::shared());
    // The title is taken now, so the notice at the end names the place as it was called when the
    // copy began.
    const QString place = target.title(Workspaces::shared());
    if (!destination) {
        if (DirectoryModel *pane = paneAtStart ? paneAtStart() : nullptr) {
            PaneToast toast = PaneToast::make(text("The workspace to copy to is gone"));
            toast.detail = text("Choose another place under Copy to.");
            toast.isError = true;
            pane->actions().showToast(toast);
        }
        if (done)
            done(false);
        return std::nullopt;
    }
    // Everything is captured by value, because this runs after copyItems has returned and its
    // reference parameters may be gone.
    const auto finished = [target, place, paneAtStart, done](const IPhoneBrowser::CopyResult &result) {
        // Copies that went to Pictures for a workspace without a folder join it as files.
        if (!result.copied.isEmpty() && target.addsFiles(Workspaces::shared())) {
            QList<QUrl> urls;
            for (const QString &path : result.copied)
                urls << QUrl::fromLocalFile(path);
            Workspaces::shared().add(urls, target.workspace, true);
        }
        if (DirectoryModel *pane = paneAtStart ? paneAtStart() : nullptr) {
            // Undo is registered only if something was copied, the same condition as canUndo
            // below, so a notice that offers Undo has a record behind it.
            if (!result.copied.isEmpty()) {
                FileOperationRecord record;
                record.copies = result.copied;
                pane->actions().registerUndo(record, text("Copy from iPhone"));
            }
            PaneToast toast;
            const qsizetype copied = result.copied.size();
            // The order of the cases matters. A stop comes first, whatever was copied; then
            // nothing copied and nothing failed, which means it was all here; then failures alone.
            // With 5 copied and 2 skipped the last case is reached: "Copied 5 items to Pictures (2
            // already here, skipped)".
            if (result.stopped)
                toast = PaneToast::make(countText(copied, "Stopped after copying %1 item to %2. Still on your iPhone",
                                                  "Stopped after copying %1 items to %2. Still on your iPhone")
                                            .arg(place));
            else if (result.copied.isEmpty() && result.failed.isEmpty())
                toast = PaneToast::make(text("Already on this computer: nothing to copy"));
            else if (result.copied.isEmpty())
                toast = PaneToast::make(countText(result.failed.size(), "Couldn't copy %1 item to %2", "Couldn't copy %1 items to %2").arg(place));
            else if (result.skipped == 0)
                toast = PaneToast::make(countText(copied, "Copied %1 item to %2. Still on your iPhone", "Copied %1 items to %2. Still on your iPhone").arg(place));
            else
                toast = PaneToast::make(countText(copied, "Copied %1 item to %2 (%3 already here, skipped). Still on your iPhone",
                                                  "Copied %1 items to %2 (%3 already here, skipped). Still on your iPhone")
                                            .arg(place, QLocale().toString(result.skipped)));
            if (!result.failed.isEmpty())
                toast.detail = text("Couldn't copy: %1").arg(result.failed.join(QStringLiteral(", ")));
            toast.canUndo = !result.copied.isEmpty();
            // An error only when nothing got through. With 4 copied and 1 failed the notice is an
            // ordinary one, and its detail names the item that failed.
            toast.isError = result.copied.isEmpty() && !result.failed.isEmpty();
            pane->actions().showToast(toast);
            pane->reload(false);
        }
        if (done)
            done(true);
    };
    return browser.copy(items, phone, *destination, finished, std::move(progress));
}
