#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class LogoutInhibit;
class MarkdownDrafts;
class QWidget;

// Markdown drafts across the end of a run, for the running program: they are kept on disk
// as the user types ($XDG_STATE_HOME/quendo/markdown-drafts), taken back at the next start
// with a word in the front window, asked about when the session ends and lets the program
// ask (an X session manager's save request), kept when it does not (a signal, a session
// that allows no question), and the session's logout is held through the desktop portal
// while any exists. Main thread.
namespace MarkdownSession {

// Sets all of it up for the program (never under tests: the bus and folders are the user's).
void start();

// The answer to a session's request to save before it ends; true lets the session go on.
// What is typed is kept on disk first. With `mayAsk` the quit checks run (Cancel: the
// logout is cancelled); without, nothing is asked and the drafts wait for the next start.
bool answerSaveRequest(bool mayAsk, QWidget *parent);

// The front window's word for drafts taken back from the run before.
QString recoveredText(const QList<QUrl> &urls);
void tellRecovered(const QList<QUrl> &urls);
// The words when drafts can't be kept on disk, and the front window's failure toast of them
// (a Markdown page in sight shows them as its alert instead).
QString keepFailedText(const QString &reason);
void tellKeepFailed(const QString &reason);

// Holds the logout through `inhibit` while `drafts` holds any draft.
void holdLogoutWhileDrafts(LogoutInhibit &inhibit, MarkdownDrafts &drafts);

}
