/*
 * Puts one name clash of a transfer on screen and passes the person's answer to PaneTransfers,
 * which holds the question. No item is stored here: refresh reads the prompt again whenever
 * clashPromptChanged comes and shows the first undecided item. Skip, Replace and Keep Both go
 * through choose to answerClash, while Stop and closing go through reject to stopClash. m_answered
 * keeps the two ways out apart: once it is set, refresh leaves the sheet as it is and reject stops
 * nothing.
 */
#include "browser/fileops/views/ClashSheet.h"

#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModel.h"
#include "platform/FileItem.h"
#include "browser/views/ListRows.h"
#include "browser/views/SizeText.h"
#include "browser/views/ViewLook.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"
#include "settings/views/PlainLabels.h"
#include "settings/views/ReaderHidden.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString quoted(const QString &text)
{
    return QStringLiteral("“") + text + QStringLiteral("”");
}

// cleanPath drops a trailing slash first, so “/a/b/” gives “b” where section alone would give an
// empty text. The root “/” still gives an empty text, which the caller has to handle.
QString nameOf(const QString &path)
{
    return QDir::cleanPath(path).section(QLatin1Char('/'), -1);
}

// Starts from the label's own palette and replaces WindowText, the role a label draws its text in,
// so the other roles stay. The colour is read once, when the label is made.
QLabel *secondaryLabel(const QString &text, QWidget *parent, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ViewLook::current(parent).secondary);
    label->setPalette(palette);
    return label;
}

}

// Lays the sheet out with the item's texts still empty; the refresh at the end fills them. With a
// null pane nothing of it is connected, and refresh finds no question.
ClashSheet::ClashSheet(DirectoryModel *pane, QWidget *parent)
    : QDialog(parent)
    , m_pane(pane)
{
    setObjectName(QStringLiteral("ClashSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(480);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->setAlignment(Qt::AlignTop);
    m_icon = new QLabel(this);
    ReaderHidden::mark(m_icon); // the detail line says what the item is
    m_icon->setFixedSize(44, 44);
    header->addWidget(m_icon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_title = new QLabel(this);
    m_title->setFont(ViewLook::headlineFont());
    m_title->setWordWrap(true);
    titles->addWidget(m_title);
    auto *subtitle = secondaryLabel(tr("Keep both, replace the one that's there, or skip this item."), this, font());
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    column->addLayout(header);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->addWidget(secondaryLabel(tr("Already there"), this, font()), 0, 0);
    m_existingDetail = new QLabel(this);
    grid->addWidget(m_existingDetail, 0, 1);
    m_incomingLabel = secondaryLabel(QString(), this, font());
    grid->addWidget(m_incomingLabel, 1, 0);
    m_incomingDetail = new QLabel(this);
    grid->addWidget(m_incomingDetail, 1, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    m_all = new QCheckBox(this);
    column->addWidget(m_all);

    auto *buttons = new QHBoxLayout;
    m_stop = new QPushButton(tr("Stop"), this);
    m_stop->setToolTip(tr("Paste nothing"));
    m_skip = new QPushButton(tr("Skip"), this);
    m_replace = new QPushButton(tr("Replace"), this);
    m_replace->setToolTip(tr("The one already there goes to the Trash; Undo brings it back"));
    m_keepBoth = new QPushButton(tr("Keep Both"), this);
    m_keepBoth->setDefault(true);
    m_keepBoth->setAutoDefault(true);
    // Push buttons in a dialog are auto-default, so one that gets the focus would become what
    // Enter presses. Turned off here, Enter stays with Keep Both, the answer that leaves both
    // items in place.
    for (QPushButton *button : {m_stop, m_skip, m_replace})
        button->setAutoDefault(false);
    buttons->addWidget(m_stop);
    buttons->addStretch(1);
    buttons->addWidget(m_skip);
    buttons->addWidget(m_replace);
    buttons->addWidget(m_keepBoth);
    column->addLayout(buttons);

    auto *note = secondaryLabel(tr("Replace moves the one already there to the Trash, so Undo can bring it back."), this,
                                ViewLook::captionFont());
    note->setWordWrap(true);
    column->addWidget(note);

    // Stop takes the same path as Esc, so the transfer is dropped in one place.
    connect(m_stop, &QPushButton::clicked, this, &ClashSheet::reject);
    connect(m_skip, &QPushButton::clicked, this, [this] { choose(int(ClashChoice::skip)); });
    connect(m_replace, &QPushButton::clicked, this, [this] { choose(int(ClashChoice::replace)); });
    connect(m_keepBoth, &QPushButton::clicked, this, [this] { choose(int(ClashChoice::keepBoth)); });
    if (pane)
        connect(PaneTransfers::of(pane), &PaneTransfers::clashPromptChanged, this, &ClashSheet::refresh);
    PlainLabels::keep(this);
    // The existing file's icon, once the theme's has been read.
    connect(&FileIconArrivals::shared(), &FileIconArrivals::arrived, this, &ClashSheet::refresh);
    refresh();
}

// Reads the item at the path when called, so the text is as fresh as the last refresh. A folder
// gets the word “Folder” where a file gets its size.
QString ClashSheet::itemDetail(const QString &path)
{
    const FileItem item = FileItem::fromPath(path);
    const QString what = item.isFolder ? tr("Folder", "Name clash sheet: what an item is, in place of its size, when it's a folder")
                                       : SizeText::itemSize(item.size, false);
    return tr("%1 · modified %2", "Name clash sheet: an item's size (or “Folder”) and when it last changed")
        .arg(what, ListRows::listDateText(item.modified));
}

// Runs on construction, when the question changes and when an icon arrives, so it may come several
// times for the same item. A pane that is gone counts as no question.
void ClashSheet::refresh()
{
    const std::optional<ClashPrompt> prompt = m_pane ? PaneTransfers::of(m_pane)->clashPrompt() : std::nullopt;
    const QList<TransferItem> open = prompt ? prompt->undecided() : QList<TransferItem>();
    if (m_answered)
        return;
    if (open.isEmpty()) {
        // The question was answered or dropped elsewhere: nothing left to ask here.
        m_answered = true;
        // m_answered is set before close, because closing a visible dialog calls reject, which
        // would otherwise take this for a Stop. A sheet built with no question open isn't visible
        // yet and just stays blank, as the flag is not reset; presentClash therefore looks for a
        // prompt first.
        if (isVisible())
            close();
        return;
    }
    // One item at a time: an answer for the first makes the next undecided one first at the
    // following refresh.
    const TransferItem &item = open.first();
    // The root folder has no last part, so its whole path “/” is shown.
    const QString folderName = nameOf(prompt->plan.folder).isEmpty() ? prompt->plan.folder : nameOf(prompt->plan.folder);
    const QString existingName = nameOf(item.destination);
    // Both names go into one arg call, which fills the places in a single pass. With two chained
    // calls, a file named “50%2.txt” would have its own “%2” replaced by the folder's name.
    m_title->setText(tr("%1 is already in %2").arg(quoted(existingName), quoted(folderName)));
    setWindowTitle(m_title->text());
    // isDir follows links, so a link to a folder gets the folder picture too.
    if (QFileInfo(item.destination).isDir()) {
        FolderIcon folder;
        folder.width = 44;
        folder.devicePixelRatio = devicePixelRatioF();
        m_icon->setPixmap(folder.pixmap());
    } else {
        m_icon->setPixmap(SystemFolderIcon::fileIconForName(existingName).pixmap(44, 44));
    }
    m_existingDetail->setText(itemDetail(item.destination));
    // Any kind of transfer other than a move reads “Pasting”.
    m_incomingLabel->setText(prompt->plan.kind == TransferKind::move ? tr("Moving") : tr("Pasting"));
    m_incomingDetail->setText(itemDetail(item.source));
    // With one item left, “all” would mean the same as the plain answer. The number counts the
    // item on screen too: three undecided give “all 3 items”.
    m_all->setVisible(open.size() >= 2);
    m_all->setText(tr("Do the same for all %1 items with a name already there").arg(open.size()));
    m_keepBoth->setToolTip(tr("The new one gets a number: %1")
                               .arg(quoted(FileTransfer::keepBothName(existingName, prompt->plan.folder))));
}

QString ClashSheet::title() const
{
    return m_title->text();
}

QString ClashSheet::keepBothHelp() const
{
    return m_keepBoth->toolTip();
}

// Asks isHidden, not isVisible: a child is invisible until its window is shown, but hidden only
// when told so. The answer is thus right before the sheet is on screen.
bool ClashSheet::showsApplyToAll() const
{
    return !m_all->isHidden();
}

// Compares with the label as translated, so the caller has to pass the translated text; any other
// text gives null.
QPushButton *ClashSheet::button(const QString &text) const
{
    for (QPushButton *button : {m_stop, m_skip, m_replace, m_keepBoth})
        if (button->text() == text)
            return button;
    return nullptr;
}

void ClashSheet::choose(int choice)
{
    if (!m_pane)
        return;
    // A box that refresh has hidden doesn't count, whatever its tick.
    const bool all = m_all->isVisible() && m_all->isChecked();
    // Cleared before the answer is given, since answering can bring up the next item in this same
    // sheet, and a tick left over would spread that item's answer to the rest.
    m_all->setChecked(false);
    PaneTransfers::of(m_pane)->answerClash(ClashChoice(choice), all);
}

void ClashSheet::reject()
{
    // Stop, Esc and any other way of closing: nothing of this transfer runs. Hidden
    // first, so the next waiting transfer's question gets a sheet of its own.
    const bool stop = !m_answered && m_pane && PaneTransfers::of(m_pane)->clashPrompt();
    m_answered = true;
    QDialog::reject();
    // The pane is tested again because QDialog::reject emits signals, and what they run could have
    // deleted it.
    if (stop && m_pane)
        PaneTransfers::of(m_pane)->stopClash();
}
