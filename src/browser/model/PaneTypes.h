#pragma once

#include "browser/model/DownloadSuggestion.h"
#include "settings/ViewMode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <variant>

// The small value types of a pane's model. Places are absolute, cleaned file paths
// (QDir::cleanPath: no "." or ".." parts, no trailing "/" except for the root).

// The load state of a pane's listing. `loading` only while nothing of the folder is listed
// yet; `noPermission` and `failed` always come with an empty listing.
struct LoadState {
    // waiting: the listing has not come back for long, its drive does not answer.
    enum class Kind : quint8 { loading, loaded, noPermission, failed, waiting };
    Kind kind = Kind::loading;
    QString message; // for failed; for waiting, the drive's mount point (or the folder)

    static LoadState loading() { return {Kind::loading, {}}; }
    static LoadState loaded() { return {Kind::loaded, {}}; }
    static LoadState noPermission() { return {Kind::noPermission, {}}; }
    static LoadState failed(const QString &message) { return {Kind::failed, message}; }
    static LoadState waiting(const QString &what) { return {Kind::waiting, what}; }

    bool isLoaded() const { return kind == Kind::loaded; }
    friend bool operator==(const LoadState &, const LoadState &) = default;
};

// Something opened inside the pane's folder in place of the folder's own rows: a group of
// the grouped list (by its id), a Downloads review (by its kind), or the files found by a
// search inside file contents (by the words searched).
struct OpenedPlace {
    enum class Kind : quint8 { group, review, search };
    Kind kind = Kind::group;
    QString text;                                  // group id, or the words searched
    DownloadSuggestion::Kind review = DownloadSuggestion::Kind::installers;
    bool everywhere = false; // a search of the whole computer, not of the pane's folder

    static OpenedPlace group(const QString &id) { return {Kind::group, id, {}}; }
    static OpenedPlace reviewOf(DownloadSuggestion::Kind kind) { return {Kind::review, {}, kind}; }
    static OpenedPlace search(const QString &words, bool everywhere = false)
    {
        return {Kind::search, words, {}, everywhere};
    }

    friend bool operator==(const OpenedPlace &a, const OpenedPlace &b)
    {
        if (a.kind != b.kind)
            return false;
        if (a.kind == Kind::search)
            return a.text == b.text && a.everywhere == b.everywhere;
        return a.kind == Kind::review ? a.review == b.review : a.text == b.text;
    }
};

// One place of a pane's history: the folder, the workspace page shown over the pane, what
// else the window showed over it (a page, Smart Clean: the window's own name for it; empty:
// nothing) and the column view's first folder at the time.
struct HistoryStop {
    QString folder;
    std::optional<QUuid> workspace;
    QString columnsStart; // empty: none
    QString over = {};
    friend bool operator==(const HistoryStop &, const HistoryStop &) = default;
};

// Asks the views to show the Choose Symbol sheet for these folders.
struct SymbolPickerRequest {
    QUuid id;
    QStringList folders;
    friend bool operator==(const SymbolPickerRequest &, const SymbolPickerRequest &) = default;
};

// Asks the views to confirm starting programs (executables, scripts, .desktop files,
// AppImages) that opening would run. Answered with DirectoryModel::answerLaunch.
struct LaunchRequest {
    QUuid id;
    QStringList paths;
    // A copy taken out of an archive: offered only as a document, never run.
    bool documentOnly = false;
    friend bool operator==(const LaunchRequest &, const LaunchRequest &) = default;
};

// How a file is handed to the system: with its default application (programs are never
// run this way), run as the program it is after the user agreed, or opened as a document
// in the application of its type although it is a program.
enum class OpenWay : quint8 { normal, run, asDocument };
// The user's answer to a LaunchRequest.
enum class LaunchAnswer : quint8 { cancel, run, openAsDocument };

// A short notice over the pane: 4 s, or 8 s when it offers Undo. Every new toast has a new
// id, so showing the same words again is still a change.
struct PaneToast {
    QUuid id;
    QString message;
    std::optional<QString> detail;
    bool canUndo = false;
    bool isError = false; // a failure, shown with the error look
    bool redoes = false;  // its button is Redo: the toast says what an undo did
    bool isNotice = false; // says that nothing happened: the toast look without the tick

    static PaneToast make(const QString &message, const std::optional<QString> &detail = std::nullopt,
                          bool canUndo = false)
    {
        return {QUuid::createUuid(), message, detail, canUndo, false, false, false};
    }
    static PaneToast failure(const QString &message, const std::optional<QString> &detail = std::nullopt)
    {
        return {QUuid::createUuid(), message, detail, false, true, false, false};
    }
    static PaneToast notice(const QString &message, const std::optional<QString> &detail = std::nullopt,
                            bool canUndo = false)
    {
        return {QUuid::createUuid(), message, detail, canUndo, false, false, true};
    }
    friend bool operator==(const PaneToast &, const PaneToast &) = default;
};

// The interface sounds a pane plays.
enum class PaneSound : quint8 { movedToTrash, moved, tidied };

// The colour shared by chosen folders: one colour, no colour for all, or mixed.
struct SharedColour {
    enum class Kind : quint8 { colour, none, mixed };
    Kind kind = Kind::mixed;
    quint32 colour = 0;
    friend bool operator==(const SharedColour &, const SharedColour &) = default;
};
