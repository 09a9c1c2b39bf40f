/*
 * Turns the state of a pane into sheets over its content. Signals from PaneTransfers,
 * PaneItemActions and PaneActions lead to the present methods, which read the current state
 * afresh, compare it with what PaneSheetHost holds and hand it a new sheet if one is due. The
 * sheets delete themselves on closing, and QPointers follow them. The clash, tidy and batch rename
 * sheets get the pane itself, while the extension question is a plain message box whose answer is
 * carried back here.
 */
#include "browser/fileops/views/FileOpsSheets.h"

#include "browser/model/PaneItemActions.h"
#include "browser/model/PaneTransfers.h"
#include "browser/fileops/views/BatchRenameSheet.h"
#include "browser/fileops/views/ClashSheet.h"
#include "browser/fileops/views/TidySheet.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/PaneActions.h"
#include "browser/views/PaneSheetHost.h"
#include "settings/views/PlainLabels.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

// Escape dismisses a question whose answers are all actions: it closes the box with no button,
// where a message box alone would ignore the key.
class EscapeDismisses : public QObject {
public:
    using QObject::QObject;

protected:
    // The filter is a child of the box it watches, so parent() is the dialog to reject and both go
    // together. Returning true keeps the key from the message box's own handling.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
            if (auto *box = qobject_cast<QDialog *>(parent())) {
                box->reject();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}

// The host is the QObject parent, so this object is deleted with it and m_host stays valid as long
// as it's used. With a null pane nothing is connected, and the present methods return at once.
FileOpsSheets::FileOpsSheets(DirectoryModel *pane, QWidget *host)
    : QObject(host)
    , m_pane(pane)
    , m_host(host)
{
    setObjectName(QStringLiteral("FileOpsSheets"));
    if (!pane)
        return;
    connect(PaneTransfers::of(pane), &PaneTransfers::clashPromptChanged, this, &FileOpsSheets::presentClash);
    // Queued: a strip that is made anew takes the pane over again in the same turn.
    connect(PaneTransfers::of(pane), &PaneTransfers::shownInStripChanged, this, &FileOpsSheets::presentClash,
            Qt::QueuedConnection);
    connect(PaneItemActions::of(pane), &PaneItemActions::batchRenameChanged, this, &FileOpsSheets::presentBatchRename);
    connect(PaneItemActions::of(pane), &PaneItemActions::tidyPlanChanged, this, &FileOpsSheets::presentTidy);
    connect(PaneActions::of(pane), &PaneActions::extensionPromptChanged, this, &FileOpsSheets::presentExtensionPrompt);
    // The pane may have been asking before this object existed, and a signal sent then isn't
    // repeated, so the state is read once by hand.
    presentClash();
    presentBatchRename();
    presentTidy();
}

// Builds a box with two answers and a third way out: the finished handler tells the buttons apart
// by clickedButton, which matches neither after Escape.
void FileOpsSheets::presentExtensionPrompt()
{
    if (!m_pane)
        return;
    const std::optional<PaneActions::ExtensionPrompt> prompt = PaneActions::of(m_pane)->extensionPrompt();
    if (!prompt) {
        if (m_extension)
            m_extension->close();
        return;
    }
    if (PaneSheetHost::of(m_pane)->holds(m_extension))
        return;
    auto *box = new QMessageBox(QMessageBox::Question, prompt->title(), tr("The file may open in a different app."),
                                QMessageBox::NoButton, m_host);
    box->setObjectName(QStringLiteral("ExtensionPrompt"));
    box->setText(prompt->title());
    box->setInformativeText(tr("The file may open in a different app."));
    PlainLabels::keep(box); // the title holds the names as typed
    // Neither answer is the escape button: dismissing leaves the old name and the field open.
    QPushButton *keep = box->addButton(prompt->keepTitle(), QMessageBox::ActionRole);
    QPushButton *use = box->addButton(prompt->useTitle(), QMessageBox::AcceptRole);
    box->setDefaultButton(use);
    box->installEventFilter(new EscapeDismisses(box));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    const QPointer<DirectoryModel> pane(m_pane);
    // The box keeps the id of the question it was made for. If that question has been answered
    // elsewhere or another has taken its place by the time the box finishes, the ids differ or
    // there's no prompt, and the answer is dropped instead of going to the wrong rename.
    const QUuid id = prompt->id;
    connect(box, &QMessageBox::finished, this, [pane, box, keep, use, id] {
        if (!pane)
            return;
        PaneActions *actions = PaneActions::of(pane);
        if (!actions->extensionPrompt() || actions->extensionPrompt()->id != id)
            return;
        if (box->clickedButton() == use)
            actions->answerExtension(true);
        else if (box->clickedButton() == keep)
            actions->answerExtension(false);
        else
            actions->setExtensionPrompt(std::nullopt); // the rename stays open
    });
    m_extension = box;
    PaneSheetHost::of(m_pane)->present(box);
}

// An open sheet is compared with the pane's plan by id before a new one is made.
void FileOpsSheets::presentTidy()
{
    if (!m_pane)
        return;
    const std::optional<TidyPlan> plan = PaneItemActions::of(m_pane)->tidyPlan();
    if (PaneSheetHost::of(m_pane)->holds(m_tidy)) {
        // The same plan announced again leaves the sheet alone, so the boxes the person has ticked
        // or cleared stay as they are.
        if (plan && m_tidy->plan().id == plan->id)
            return;
        m_tidy->close();
    }
    if (!plan)
        return;
    auto *sheet = new TidySheet(m_pane, *plan, m_host);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_tidy = sheet;
    PaneSheetHost::of(m_pane)->present(sheet);
}

// Works as presentTidy does, but compares the whole request, not an id: an equal request keeps the
// sheet and the rule typed into it.
void FileOpsSheets::presentBatchRename()
{
    if (!m_pane)
        return;
    const std::optional<BatchRenameRequest> request = PaneItemActions::of(m_pane)->batchRename();
    if (PaneSheetHost::of(m_pane)->holds(m_batchRename)) {
        if (request && m_batchRename->request() == *request)
            return;
        m_batchRename->close();
    }
    if (!request)
        return;
    auto *sheet = new BatchRenameSheet(m_pane, *request, m_host);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_batchRename = sheet;
    PaneSheetHost::of(m_pane)->present(sheet);
}

// Null before the first sheet and again once the last is deleted. Deletion waits for the event
// loop, so a sheet just closed can still be returned for a moment; the same goes for the two
// methods below.
ClashSheet *FileOpsSheets::clashSheet() const
{
    return m_clash;
}

BatchRenameSheet *FileOpsSheets::batchRenameSheet() const
{
    return m_batchRename;
}

TidySheet *FileOpsSheets::tidySheet() const
{
    return m_tidy;
}

// Comes both when the question changes and when the pane enters or leaves the strip, so a question
// first asked in the strip gets a sheet if the pane leaves it. The host is asked about the sheet,
// not the pointer alone, because m_clash can still point to a closed sheet when the next
// transfer's question arrives.
void FileOpsSheets::presentClash()
{
    if (!m_pane || PaneSheetHost::of(m_pane)->holds(m_clash))
        return; // an open sheet follows the question itself
    // The panes of a multi-pane window ask in their transfer strip.
    if (!PaneTransfers::of(m_pane)->clashPrompt() || PaneTransfers::of(m_pane)->isShownInStrip())
        return;
    auto *sheet = new ClashSheet(m_pane, m_host);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_clash = sheet;
    PaneSheetHost::of(m_pane)->present(sheet);
}
