/*
 * Turns the alert properties of one pane into message boxes, one at a time. Change signals from
 * the pane's models arrive queued at follow(), which keeps the current box while its request still
 * stands, otherwise dismisses it and has present() build one for the first property found set.
 * When a box finishes, answered() writes the choice back to the model that asked and calls
 * follow() again for the next. The shared state is the current box, its kind, the id or text it
 * was built from, and its two buttons that count as an answer.
 */
#include "browser/views/PaneSheets.h"

#include "browser/model/ArchiveActions.h"
#include "browser/fileops/FileTrash.h"
#include "browser/model/FileTrashActions.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/PaneSheetHost.h"
#include "platform/Counts.h"
#include "platform/PathText.h"
#include "settings/views/PlainLabels.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// The file name alone, without its folder, passed through PathText::shown and set in curly quotes.
QString quotedName(const QString &path)
{
    return QStringLiteral("“") + PathText::shown(QFileInfo(path).fileName()) + QStringLiteral("”");
}

}

// The host becomes the parent, so this object goes when the host does. With a null pane nothing is
// connected.
PaneSheets::PaneSheets(DirectoryModel *pane, QWidget *host) : QObject(host), m_pane(pane), m_host(host)
{
    if (!pane)
        return;
    // Queued: an alert opens after the action that asked for it has returned.
    connect(&pane->opening(), &PaneOpening::launchRequestChanged, this, &PaneSheets::follow, Qt::QueuedConnection);
    // Both signals have the same pointer-to-member type, so one braced list can hold them.
    for (auto signal : {&PaneFileActions::trashTroubleChanged, &PaneFileActions::alertMessageChanged})
        connect(&pane->actions(), signal, this, &PaneSheets::follow, Qt::QueuedConnection);
    connect(FileTrashActions::of(pane), &FileTrashActions::questionChanged, this, &PaneSheets::follow,
            Qt::QueuedConnection);
    connect(ArchiveActions::of(pane), &ArchiveActions::refusalChanged, this, &PaneSheets::follow, Qt::QueuedConnection);
    // A property set before the connections existed sends no change signal, so one first pass
    // looks for it. It runs from the event loop, after the constructor has returned, and not at
    // all if this object is gone by then.
    QTimer::singleShot(0, this, &PaneSheets::follow);
}

PaneSheets::~PaneSheets()
{
    // The box is a child of the window, not of this object, so it would outlive it if it were not
    // closed here.
    dismiss();
}

QString PaneSheets::launchTitle(const QStringList &paths)
{
    if (paths.size() == 1)
        return tr("Run the program %1?").arg(quotedName(paths.first()));
    return Counts::text(paths.size(), tr("Run %1 program?"), tr("Run %1 programs?"));
}

QString PaneSheets::launchMessage(const QStringList &paths)
{
    QString text = paths.size() == 1
        ? tr("Opening it runs it, and a program can do anything you can do on this computer. Run it only if you "
             "trust where it came from.")
        : tr("Opening them runs them, and a program can do anything you can do on this computer: %1. Run them "
             "only if you trust where they came from.");
    // The names are joined first and put in with a single arg() call, so a "%1" inside a file name
    // is not taken for a placeholder. The text for one path has no placeholder, since the title
    // already names it.
    if (paths.size() > 1) {
        QStringList names;
        for (const QString &path : paths)
            names << quotedName(path);
        text = text.arg(names.join(QStringLiteral(", ")));
    }
    return text;
}

const std::optional<TrashQuestion> &PaneSheets::trashQuestion() const
{
    return FileTrashActions::of(m_pane)->question();
}

// Takes the box away without an answer: the request behind it is gone or replaced. The members are
// cleared and the connection cut before close(), because closing emits finished, which would
// otherwise reach answered() as if the user had chosen.
void PaneSheets::dismiss()
{
    if (!m_box)
        return;
    QMessageBox *box = m_box;
    m_box = nullptr;
    m_kind = Kind::none;
    box->disconnect(this);
    box->close();
    box->deleteLater();
}

// Safe to call at any time and as often as signals arrive: with the right box already up it
// changes nothing.
void PaneSheets::follow()
{
    if (!m_pane || !m_host)
        return;
    // The alert on show stays while what it shows is still asked for.
    if (m_box) {
        // Requests are matched by id, so a new request of the same kind counts as another one:
        // with request A on show and B now set, A's box is dismissed and B's presented. The plain
        // alert has no id and is matched by its text.
        const bool still = (m_kind == Kind::launch && m_pane->opening().launchRequest() && m_pane->opening().launchRequest()->id == m_id)
            || (m_kind == Kind::trashTrouble && m_pane->actions().trashTrouble() && m_pane->actions().trashTrouble()->id == m_id)
            || (m_kind == Kind::trashQuestion && trashQuestion() && trashQuestion()->id == m_id)
            || (m_kind == Kind::putBackHome && FileTrashActions::of(m_pane)->homeQuestion()
                && FileTrashActions::of(m_pane)->homeQuestion()->id == m_id)
            || (m_kind == Kind::archiveRefusal && ArchiveActions::of(m_pane)->refusal()
                && ArchiveActions::of(m_pane)->refusal()->id == m_id)
            || (m_kind == Kind::alert && m_pane->actions().alertMessage() && *m_pane->actions().alertMessage() == m_message);
        if (still)
            return;
        dismiss();
    }
    // The order here decides which goes first when several are set. It does not interrupt: a
    // launch request that arrives while a plain alert is up waits until that alert is answered or
    // withdrawn.
    if (m_pane->opening().launchRequest())
        present(Kind::launch);
    else if (m_pane->actions().trashTrouble())
        present(Kind::trashTrouble);
    else if (trashQuestion())
        present(Kind::trashQuestion);
    else if (FileTrashActions::of(m_pane)->homeQuestion())
        present(Kind::putBackHome);
    else if (ArchiveActions::of(m_pane)->refusal())
        present(Kind::archiveRefusal);
    else if (m_pane->actions().alertMessage())
        present(Kind::alert);
}

// Builds the box for a kind whose property follow() has just found set; the optionals are
// dereferenced here without another test. Each case records the id or text that follow() later
// compares, and sets an escape button, so Esc or closing the window counts as that button.
void PaneSheets::present(Kind kind)
{
    QWidget *window = m_host->window();
    auto *box = new QMessageBox(window);
    box->setObjectName(QStringLiteral("paneAlert"));
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(window->windowTitle());
    // A kind without one of these buttons must leave it null, or a pointer from the previous box
    // would remain.
    m_primary = m_secondary = nullptr;
    switch (kind) {
    case Kind::launch: {
        const LaunchRequest request = *m_pane->opening().launchRequest();
        m_id = request.id;
        box->setIcon(QMessageBox::Warning);
        if (request.documentOnly) {
            // A copy out of an archive is a program only to look at: it is never run.
            box->setText(tr("Open %1 as a document?").arg(quotedName(request.paths.value(0))));
            box->setInformativeText(tr("It came out of an archive and would run as a program. It opens only as a "
                                       "document, in the application for its type."));
            // m_primary stays null in this branch, so answered() has no button it could read as
            // "run".
            m_secondary = box->addButton(tr("Open as Document"), QMessageBox::AcceptRole);
        } else {
            box->setText(launchTitle(request.paths));
            box->setInformativeText(launchMessage(request.paths));
            m_primary = box->addButton(tr("Run"), QMessageBox::AcceptRole);
            m_secondary = box->addButton(tr("Open as Document"), QMessageBox::ActionRole);
        }
        QPushButton *cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
        // Nothing runs on a stray Return.
        box->setDefaultButton(cancel);
        box->setEscapeButton(cancel);
        break;
    }
    case Kind::trashTrouble: {
        const TrashTrouble trouble = *m_pane->actions().trashTrouble();
        m_id = trouble.id;
        box->setIcon(QMessageBox::Warning);
        box->setText(trouble.alertTitle());
        box->setInformativeText(trouble.alertMessage());
        // Without a fix there is nothing to choose: the notice only tells.
        m_primary = trouble.canFix() ? box->addButton(trouble.fixTitle(), QMessageBox::AcceptRole) : nullptr;
        QPushButton *cancel = box->addButton(trouble.canFix() ? tr("Cancel") : tr("OK"), QMessageBox::RejectRole);
        box->setDefaultButton(cancel);
        box->setEscapeButton(cancel);
        break;
    }
    case Kind::trashQuestion: {
        const TrashQuestion question = *trashQuestion();
        m_id = question.id;
        box->setIcon(QMessageBox::Warning);
        box->setText(question.title());
        box->setInformativeText(question.message());
        m_primary = box->addButton(question.confirmTitle(), QMessageBox::DestructiveRole);
        QPushButton *cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
        // Nothing is deleted on a stray Return.
        box->setDefaultButton(cancel);
        box->setEscapeButton(cancel);
        break;
    }
    case Kind::putBackHome: {
        const PutBackQuestion question = *FileTrashActions::of(m_pane)->homeQuestion();
        m_id = question.id;
        box->setIcon(QMessageBox::Question);
        box->setText(question.title());
        box->setInformativeText(question.message(QDir::homePath()));
        // answered() reads the same `taken` flag to decide what this button does, so label and
        // action must change together.
        m_primary = question.taken ? box->addButton(tr("Keep Both"), QMessageBox::AcceptRole)
                                   : box->addButton(question.items.size() == 1 ? tr("Make Folder Again") : tr("Make Folders Again"),
                                                    QMessageBox::AcceptRole);
        m_secondary = box->addButton(tr("Choose Another Place…"), QMessageBox::ActionRole);
        QPushButton *cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
        // Here Return takes the primary button, where the other questions default to Cancel. The
        // cast is needed because m_primary is held as a QAbstractButton.
        box->setDefaultButton(qobject_cast<QPushButton *>(m_primary));
        box->setEscapeButton(cancel);
        break;
    }
    case Kind::archiveRefusal: {
        const ArchiveRefusal refusal = *ArchiveActions::of(m_pane)->refusal();
        m_id = refusal.id;
        box->setIcon(QMessageBox::Warning);
        box->setText(refusal.title());
        box->setInformativeText(refusal.message());
        m_secondary = box->addButton(refusal.handOverTitle(), QMessageBox::ActionRole);
        QPushButton *ok = box->addButton(tr("OK"), QMessageBox::RejectRole);
        // Nothing is handed over on a stray Return.
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
        break;
    }
    case Kind::alert: {
        m_message = m_pane->actions().alertMessage().value_or(QString());
        // An alert has no id of its own, so the one left from an earlier request is cleared.
        m_id = {};
        box->setIcon(QMessageBox::Warning);
        // News of what the program did has its own title; anything else is a failed action.
        box->setText(m_pane->actions().alertTitle().isEmpty() ? tr("Couldn't complete the action") : m_pane->actions().alertTitle());
        box->setInformativeText(m_message);
        QPushButton *ok = box->addButton(tr("OK"), QMessageBox::RejectRole);
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
        break;
    }
    case Kind::none:
        delete box;
        return;
    }
    PlainLabels::keep(box); // names in the texts are shown as typed
    // Recorded before the box is handed over, since it may have to wait behind other sheets of the
    // pane. While it waits, follow() already treats it as the current one and can dismiss it.
    m_box = box;
    m_kind = kind;
    const QUuid id = m_id;
    // The kind and id are captured by value, so the answer belongs to the request this box was
    // built for even if the members have moved on.
    connect(box, &QMessageBox::finished, this, [this, box, kind, id] {
        if (m_box != box)
            return;
        QAbstractButton *clicked = box->clickedButton();
        // Cleared before answered(), which ends in follow(): that call must find no box to be able
        // to present the next. The box is deleted later because this runs inside its own signal,
        // and its buttons are still compared in answered().
        m_box = nullptr;
        m_kind = Kind::none;
        box->deleteLater();
        answered(kind, id, clicked);
    });
    PaneSheetHost::of(m_pane)->present(box);
}

// `clicked` may be null, and so may m_primary or m_secondary. Each comparison therefore tests
// `clicked` first, or two nulls would match and count as a choice.
void PaneSheets::answered(Kind kind, const QUuid &id, QAbstractButton *clicked)
{
    if (!m_pane)
        return;
    switch (kind) {
    case Kind::launch:
        m_pane->opening().answerLaunch(id, clicked && clicked == m_primary     ? LaunchAnswer::run
                                     : clicked && clicked == m_secondary ? LaunchAnswer::openAsDocument
                                                                         : LaunchAnswer::cancel);
        break;
    case Kind::trashTrouble: {
        // A copy, because trashItems() clears the stored trouble while still working from the one
        // passed in. If another trouble has taken its place, the answer is dropped and follow()
        // shows the new one.
        const std::optional<TrashTrouble> trouble = m_pane->actions().trashTrouble();
        if (!trouble || trouble->id != id)
            break;
        if (clicked && clicked == m_primary)
            m_pane->actions().trashItems(*trouble); // clears the trouble first
        else
            m_pane->actions().setTrashTrouble(std::nullopt);
        break;
    }
    case Kind::trashQuestion:
        FileTrashActions::of(m_pane)->answer(id, clicked && clicked == m_primary);
        break;
    case Kind::putBackHome: {
        FileTrashActions *actions = FileTrashActions::of(m_pane);
        const std::optional<PutBackQuestion> question = actions->homeQuestion();
        if (!question || question->id != id)
            break;
        // Cleared before anything is put back; clearing afterwards could wipe out a new question
        // set in the meantime.
        actions->setHomeQuestion(std::nullopt);
        if (clicked && clicked == m_primary) {
            if (question->taken)
                actions->putBackKeepingBoth(question->items);
            else
                actions->putBackRemakingFolders(question->items);
        } else if (clicked && clicked == m_secondary) {
            // An empty folder means the choice was cancelled: nothing is put back, and the
            // question stays cleared.
            const QString folder = chooseFolder ? chooseFolder(m_host->window())
                                                : QFileDialog::getExistingDirectory(m_host->window(), tr("Choose Where to Put Back"),
                                                                                    QDir::homePath());
            if (!folder.isEmpty())
                actions->putBackInto(question->items, folder);
        }
        break;
    }
    case Kind::archiveRefusal:
        // Only the hand-over button counts as yes; OK, Esc and closing the box are all a no.
        ArchiveActions::of(m_pane)->answerRefusal(id, clicked && clicked == m_secondary);
        break;
    case Kind::alert:
        m_pane->actions().setAlertMessage(std::nullopt);
        break;
    case Kind::none:
        break;
    }
    // Moves on to the next alert at once. If a launch request and an alert text were both set, the
    // alert opens here once the launch is answered. The queued change signals that follow find the
    // right box up and leave it.
    follow();
}
