#pragma once

#include "browser/model/PaneServices.h"
#include "browser/model/PaneTypes.h"
#include "browser/model/Peek.h"
#include "platform/FileItem.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class DirectoryModel;

// Opening a pane's items and looking at them: a folder opens in the pane, a Markdown file
// on the Markdown page or in its chosen application, an archive unpacked, anything else in
// its application; a program is started only after the user agreed (launchRequest()).
// Peek and the single Peek follow the selection and the listing.
//
// Made and kept by its pane (DirectoryModel), on the main thread. Every opening is checked
// and handed to the system on the file-opening pool, in the share of the first file's
// drive, and its answer applied here while the pane exists.
class PaneOpening : public QObject {
    Q_OBJECT
public:
    explicit PaneOpening(DirectoryModel &pane);
    ~PaneOpening() override;

    void open(const FileItem &item);
    void openItems(const QSet<QString> &paths);
    // A program a double-click would start waits here for the user's answer.
    std::optional<LaunchRequest> launchRequest() const { return m_launchRequest; }
    void answerLaunch(const QUuid &id, LaunchAnswer answer);
    void answerLaunch(const QUuid &id, bool start) { answerLaunch(id, start ? LaunchAnswer::run : LaunchAnswer::cancel); }
    // Opens a copy taken out of an archive: one that would run code is only offered as a
    // document (asked first); a refused or failed open shows in the alert.
    void openArchiveCopy(const QString &path);
    // Hands files to the system the given way, off the main thread (opening reads the file
    // and starts programs); `done` gets why each could not be opened (empty: it opened), on
    // the main thread while the pane exists.
    void handToSystem(const QStringList &paths, OpenWay way,
                      std::function<void(DirectoryModel &pane, const QStringList &problems)> done);
    // Whether an opening is still being checked or handed over on its worker.
    bool isOpening() const { return m_openings > 0; }

    std::optional<Peek> peek() const { return m_peek; }
    void togglePeek();
    void closePeek();
    void movePeek(int by);
    std::optional<FileItem> peekedItem() const;
    QString singlePeekPath() const { return m_singlePeekPath; }
    void toggleSinglePeek();

    // ---- For the pane ----
    // After the listing changed (`countKept`: it holds as many items as before): Peek is
    // narrowed to what still exists.
    void followListing(bool countKept);
    // The pane moved to another folder: both previews close.
    void closePreviews();

Q_SIGNALS:
    void launchRequestChanged();
    void peekChanged();
    void singlePeekPathChanged();

private:
    struct OpeningResult {
        QStringList risky;    // would start a program: waits for the user's answer
        QStringList problems; // why others could not be opened
    };
    void openFile(const FileItem &item, bool single);
    void launch(const QStringList &paths);
    void reportOpenProblems(QStringList problems);
    void startOpening(const QString &path, std::function<OpeningResult()> work,
                      std::function<void(PaneOpening &, const OpeningResult &)> apply);
    // Opens each file unless it would start a program, which is asked about first (as a
    // document only, when `documentOnly`); a chosen `application` is tried first.
    void openChecked(const QStringList &paths, bool documentOnly, const QString &application = QString());

    DirectoryModel &m_pane;
    std::optional<LaunchRequest> m_launchRequest;
    int m_openings = 0; // openings on their workers
    std::optional<Peek> m_peek;
    QString m_singlePeekPath;
};
