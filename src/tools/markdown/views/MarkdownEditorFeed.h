#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <vector>

class QPlainTextEdit;
class QTimer;

// Keeps a plain-text editor and a copy of its text in step, so that neither a keystroke nor
// showing a large text holds the main thread long:
// - the copy follows the editor edit by edit, in place; when it was handed out (to the
//   drafts), its own copy is made again on a worker, and keystrokes meanwhile wait in a
//   short list instead of copying the whole text;
// - a text from outside goes in as one undoable edit of the span that differs, when that
//   span is small; otherwise the editor is filled a piece per turn of the event loop, and
//   typing already works in the part shown.
// A fill is no step to undo, so the editor's own undo is off while it lasts: the feed keeps
// the person's edits meanwhile, takes Undo and Redo for them itself, and once the text is
// all in hands them to the editor's undo as edits of its own.
// Line ends are "\n" in the copy, as the editor makes them. Main thread.
class MarkdownEditorFeed : public QObject {
    Q_OBJECT
public:
    explicit MarkdownEditorFeed(QPlainTextEdit *editor);
    ~MarkdownEditorFeed() override;

    // Shows `text` in the editor.
    void show(const QString &text);
    // The editor's text, including what a fill has still to put in.
    const QString &text();
    qsizetype size() const { return m_size; }
    // The text, for someone who keeps it: the feed makes its next own copy on a worker.
    QString handOut();
    // Handing out now would copy the whole text on this thread: its own copy is on its way
    // and keystrokes wait for it.
    bool handOutCopies() const { return m_copying && !m_waiting.empty(); }
    bool isFilling() const { return m_filling; }
    // Puts the rest of a fill in at once.
    void finishFill();

    // `text` as the editor holds it: every line or paragraph break as one "\n".
    static QString editorForm(const QString &text);

Q_SIGNALS:
    // The person changed the editor's text.
    void edited();
    // A fill put its last piece in.
    void filled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Edit {
        qsizetype at = 0;
        qsizetype gone = 0;
        QString added;
    };
    // An edit the person made while the editor filled, with what it took away.
    struct Typed {
        qsizetype at = 0;
        QString removed;
        QString added;
    };

    void follow(int position, int removed, int added);
    // Puts pieces in for a turn's share of time; `once`: one piece only.
    void fillStep(bool once = false);
    void startFill(const QString &text);
    void ownCopy();
    void settle(); // applies the waiting keystrokes to the text, copying it if shared
    // Puts `added` in place of the `removed.size()` characters at `at`, as the feed's own edit.
    void replace(qsizetype at, qsizetype removedSize, const QString &added);
    void undoTyped();
    void redoTyped();
    // Takes the last edit of `from` back (`back`) or again, and keeps it on `to`.
    void replayTyped(std::vector<Typed> &from, std::vector<Typed> &to, bool back);
    void handTypedToUndo(); // the fill is over: the edits made meanwhile become undoable
    qsizetype remainder() const { return m_filling ? m_source.size() - m_at : 0; }

    QPlainTextEdit *m_editor;
    QString m_text;              // the editor's text, then the rest of a fill
    qsizetype m_size = 0;        // m_text's size once the waiting keystrokes are applied
    std::vector<Edit> m_waiting; // keystrokes made while the own copy is on its way
    bool m_copying = false;
    quint64 m_ticket = 0;        // the own copy in progress; a newer one drops older ones
    bool m_syncing = false;      // the feed itself is changing the editor
    bool m_filling = false;
    QString m_source;            // the text a fill puts in
    qsizetype m_at = 0;          // how much of m_source is in the editor
    std::vector<Typed> m_typed;  // the person's edits while filling, oldest first
    std::vector<Typed> m_undone; // those taken back by Undo meanwhile, the last one last
    bool m_typedUndoing = false; // the feed itself takes back or redoes a typed edit
    QTimer *m_fill;
    QElapsedTimer m_sinceStep;   // since a fill last put pieces in
};
