#pragma once

#include "browser/fileops/NewFolder.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>

class DirectoryModel;

// The file operations a browser view starts on its pane: renaming in place and New
// Folder, carried out with the file operations layer (never replacing an item) and
// reported through the pane: undo registration, toasts, alerts and reloads. One per pane,
// a child of its model, made on first use. Main thread. Copies, moves, drops and the
// clipboard are the pane's transfers (PaneTransfers).
class PaneActions : public QObject {
    Q_OBJECT
public:
    struct RenameOutcome {
        enum class Kind { renamed, problem, unchanged, asksAboutExtension };
        Kind kind = Kind::unchanged;
        QString text; // the new path, or the problem
    };

    // A request to name a new folder in `folder`, shown as a sheet while it is set.
    struct NewFolderRequest {
        QUuid id;
        QString folder;
        QString suggestedName;
        friend bool operator==(const NewFolderRequest &, const NewFolderRequest &) = default;
    };

    // The question asked before a rename changes a file's extension.
    struct ExtensionPrompt {
        QUuid id;
        QString path;
        QString newName;      // trimmed
        QString oldExtension; // empty when none
        QString newExtension;
        QString title() const;
        QString keepTitle() const; // "Keep .txt" / "Don't Add"
        QString useTitle() const;  // "Use .md" / "Remove"
        friend bool operator==(const ExtensionPrompt &, const ExtensionPrompt &) = default;
    };

    static PaneActions *of(DirectoryModel *pane);

    // ---- Rename ----
    // Why the name last typed for the item being renamed was refused.
    std::optional<QString> renameProblem() const { return m_renameProblem; }
    void setRenameProblem(const std::optional<QString> &problem);
    // Why `typed` cannot be the new name of `path`, or none (the name is trimmed first).
    static std::optional<QString> renameNameProblem(const QString &typed, const QString &path);
    // Commits an in-place rename: an unchanged name ends it; a refused name keeps it open
    // with the reason (also as a toast); otherwise the item is renamed (never over another
    // item), with Undo, a toast, the new name selected once the folder is read again.
    // With `checkExtension`, a change of a file's extension first asks (extensionPrompt);
    // while that question is open nothing commits.
    RenameOutcome commitRename(const QString &path, const QString &typed, bool checkExtension = true);
    std::optional<ExtensionPrompt> extensionPrompt() const { return m_extensionPrompt; }
    // Any other dismissal: the question goes, the rename stays open.
    void setExtensionPrompt(const std::optional<ExtensionPrompt> &prompt);
    // The question's answers: keep the old extension on the typed name, or use the new.
    void answerExtension(bool useNew);
    // Starts renaming the one selected item; false when there is none.
    bool handleReturnKey();

    // ---- New folder ----
    std::optional<NewFolderRequest> newFolderRequest() const { return m_newFolderRequest; }
    // Asks for a new folder in the pane's folder (the sheet names it).
    void requestNewFolder();
    void setNewFolderRequest(const std::optional<NewFolderRequest> &request);
    // Why a typed name can't be the new folder's; asked at each keystroke, so the pane's own
    // listing tells what is taken when it shows `folder`, and the disk is not asked.
    std::optional<QString> newFolderNameProblem(const QString &typed, const QString &folder) const;
    void makeNewFolder(const QString &typed, const QString &folder);

Q_SIGNALS:
    void renameProblemChanged();
    void extensionPromptChanged();
    void newFolderRequestChanged();

private:
    explicit PaneActions(DirectoryModel *pane);
    // What the pane's listing of `folder` holds by name; none when it doesn't show it.
    NewFolder::Taken takenIn(const QString &folder) const;

    QPointer<DirectoryModel> m_pane;
    std::optional<QString> m_renameProblem;
    std::optional<ExtensionPrompt> m_extensionPrompt;
    std::optional<NewFolderRequest> m_newFolderRequest;
};
