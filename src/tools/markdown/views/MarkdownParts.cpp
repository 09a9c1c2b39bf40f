/*
 * Builds the page a window shows for an open Markdown file, and asks about unsaved text when the
 * program quits. Registration hands both to the program as functions: one is given a window and
 * returns a page, the other is given a parent widget and says whether quitting may go on. The page
 * acts on the window and its panes through hooks, and the window's signals come back to it to set
 * full screen or raise the save question. Both sides read the same shared drafts, which the quit
 * question also writes out or clears.
 */
#include "tools/markdown/views/MarkdownParts.h"

#include "app/ContentState.h"
#include "app/QuitGuard.h"
#include "app/window/WindowParts.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "platform/LinkOpener.h"
#include "tools/markdown/MarkdownDocument.h"
#include "tools/markdown/MarkdownDrafts.h"
#include "tools/markdown/views/MarkdownPageView.h"
#include "workspaces/Workspaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Takes no count, so the plural texts with %n call translate() directly, under the same context.
QString partsTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("MarkdownParts", text, comment);
}

// The note's workspace when it belongs to one that still exists, else its folder.
QString placeOf(const QUrl &url, const std::optional<QUuid> &workspace)
{
    if (workspace)
        if (const Workspace *found = Workspaces::shared().find(*workspace))
            return found->name;
    const QString folder = QFileInfo(url.toLocalFile()).absolutePath();
    if (folder == QDir::homePath())
        return partsTr("Home", "Where a Markdown file is: the home folder");
    const QString name = QFileInfo(folder).fileName();
    return name.isEmpty() ? folder : name;
}

// Returns null when the panes have no Markdown file open. What the hooks need is captured by
// value, since they run long after this function has returned.
QWidget *markdownPage(ContentState &window, QWidget *parent)
{
    Panes &panes = window.panes();
    const std::optional<Panes::MarkdownDocument> open = panes.markdown();
    if (!open)
        return nullptr;
    // The panes ask the drafts whether Back must ask first.
    Panes::Services services = panes.services();
    // services() was copied above, so the change counts only once it is handed back. Later pages
    // of the same panes find the question set and leave it alone.
    if (!services.hasUnsavedMarkdown) {
        services.hasUnsavedMarkdown = [](const QUrl &file) { return MarkdownDrafts::shared().contains(file); };
        panes.setServices(services);
    }
    // Becomes null when the window is destroyed, so a hook called after that does nothing.
    QPointer<ContentState> state(&window);
    MarkdownPageView::Hooks hooks;
    hooks.place = placeOf(open->url, open->workspace);
    hooks.toggleFullScreen = [state] {
        if (state)
            state->toggleMarkdownFullScreen();
    };
    hooks.leave = [state] {
        if (state)
            state->panes().closeMarkdown();
    };
    hooks.close = [state] {
        if (state)
            state->panes().closeMarkdownWithoutAsking();
    };
    hooks.answered = [state] {
        if (state)
            state->panes().markdownQuestionAnswered();
    };
    hooks.reveal = [state](const QString &path) {
        if (state)
            state->revealFromPage(path);
    };
    // Another note opens in its place, in the same workspace; Back comes back to this one.
    hooks.openNote = [state, workspace = open->workspace](const QString &path) {
        if (state)
            state->panes().openMarkdown(QUrl::fromLocalFile(path), workspace);
    };
    hooks.openUrl = [](const QUrl &url) { LinkOpener::open(url); };
    // Looked up at each call, as the active pane can change while the page is open; null when
    // there is no window or no active pane.
    hooks.undoStack = [state]() -> QUndoStack * {
        return state && state->active() ? state->active()->actions().undoStack() : nullptr;
    };
    auto *page = new MarkdownPageView(new MarkdownDocument(open->url, open->workspace), std::move(hooks), parent);
    // The handler below runs only on a signal, so the first state has to be set here.
    page->setFullScreen(window.markdownFullScreen());
    QPointer<MarkdownPageView> guarded(page);
    const auto follow = [state, guarded] {
        if (!state || !guarded)
            return;
        guarded->setFullScreen(state->markdownFullScreen());
        // Either signal can come for an unrelated reason, so the present state is read afresh. The
        // address is compared because the panes may already hold another file while this page
        // still exists: a page for a.md must not ask about b.md.
        const std::optional<Panes::MarkdownDocument> current = state->panes().markdown();
        if (current && current->asksToSave && current->url == guarded->document().url())
            guarded->askToSave();
    };
    // The page is the context of both connections, so they end with it.
    QObject::connect(&window, &ContentState::stateChanged, page, follow);
    QObject::connect(&panes, &Panes::markdownChanged, page, follow);
    return page;
}

}

namespace {

// The drafts whose files changed on disk since their text was read.
QStringList changedOnDisk(MarkdownDrafts &drafts, const QList<QUrl> &urls)
{
    QStringList changed;
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        // A draft without a stamp counts as changed: nothing shows that the file is still the one
        // its text was read from.
        const std::optional<FileStamp> base = drafts.base(url);
        if (!base || FileStamp::of(path) != *base)
            changed.append(QFileInfo(path).fileName());
    }
    changed.sort();
    return changed;
}

// Files changed on disk since their drafts' text was read are written over only when the
// user says so, as the page's Save asks.
bool mayWriteOverChanges(const QStringList &changed, QWidget *parent)
{
    if (changed.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Warning, QString(),
                    changed.size() == 1
                        ? partsTr("“%1” changed on disk since it was opened.").arg(changed.first())
                        : QCoreApplication::translate("MarkdownParts", "%n files changed on disk since they were opened.",
                                                      nullptr, int(changed.size())),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(partsTr("Saving puts your text in place of those changes."));
    box.setObjectName(QStringLiteral("markdownQuitChangedOnDisk"));
    // A single name already stands in the main text.
    if (changed.size() > 1)
        box.setDetailedText(changed.join(QLatin1Char('\n')));
    QPushButton *anyway = box.addButton(partsTr("Save Anyway"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    // Enter must not write over someone's changes, so the default is Cancel.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == anyway;
}

}

namespace MarkdownQuit {

// Shows up to three boxes in turn: the question, the warning about changed files, and the
// failures. False keeps the program running.
bool mayQuit(QWidget *parent)
{
    MarkdownDrafts &drafts = MarkdownDrafts::shared();
    if (drafts.isEmpty())
        return true;
    // A copy, so drafts can be removed while the loop below goes over it.
    const QList<QUrl> urls = drafts.urls();
    QStringList names;
    for (const QUrl &url : urls)
        names.append(QFileInfo(url.toLocalFile()).fileName());
    names.sort();
    QMessageBox box(QMessageBox::Question, QString(),
                    urls.size() == 1 ? partsTr("Save the changes to “%1” before quitting?").arg(names.first())
                                     : QCoreApplication::translate("MarkdownParts", "Save the changes to %n Markdown files before quitting?",
                                                                 nullptr, int(urls.size())),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(partsTr("If you don’t save, your changes are lost."));
    box.setObjectName(QStringLiteral("markdownQuitQuestion"));
    if (urls.size() > 1)
        box.setDetailedText(names.join(QLatin1Char('\n')));
    QPushButton *saveAll = box.addButton(partsTr("Save All"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(partsTr("Don’t Save"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(saveAll);
    box.exec();
    if (box.clickedButton() == discard) {
        drafts.clear(); // and their recovery files: the user threw them away
        return true;
    }
    // Don't Save has returned above; Cancel or dismissing the box keeps the program open with its
    // drafts untouched.
    if (box.clickedButton() != saveAll)
        return false;
    // Checked after the answer, so a change made on disk while the question was open is seen too.
    const QStringList changed = changedOnDisk(drafts, urls);
    if (!mayWriteOverChanges(changed, parent))
        return false;
    QStringList failures;
    for (const QUrl &url : urls) {
        const std::optional<QString> text = drafts.text(url);
        // The boxes run event loops in which a draft can go away; such a file needs no writing.
        if (!text)
            continue;
        const QString path = url.toLocalFile();
        // Unless the user said to write over changes, a change landing now is not written over.
        const std::optional<FileStamp> base = changed.isEmpty() ? drafts.base(url) : std::nullopt;
        // The result holds a reason only on failure. A draft goes only once its text is written,
        // and one failure doesn't stop the rest: with three files and one failing, two are saved
        // and lose their drafts, and the next quit asks about the third alone.
        if (const std::optional<QString> failure = MarkdownDocument::writeText(path, *text, base))
            failures.append(MarkdownDocument::saveFailureText(QFileInfo(path).fileName(), *failure));
        else
            drafts.remove(url);
    }
    if (failures.isEmpty())
        return true;
    QMessageBox problem(QMessageBox::Warning, QString(), failures.join(QLatin1Char('\n')), QMessageBox::Ok, parent);
    problem.setObjectName(QStringLiteral("markdownQuitSaveProblem"));
    problem.exec();
    return false;
}

}

void registerMarkdownParts()
{
    WindowParts::registerPage(DetailRouting::View::markdown, markdownPage);
    // The flag keeps a repeated call from installing the quit question twice; the page is
    // registered again each time.
    static bool installed = false;
    if (!installed) {
        installed = true;
        QuitGuard::install(&MarkdownQuit::mayQuit);
    }
}
