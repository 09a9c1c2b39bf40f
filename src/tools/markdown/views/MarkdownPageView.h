#pragma once

#include "tools/markdown/MarkdownCheatSheet.h"
#include "tools/markdown/MarkdownDocument.h"
#include "tools/markdown/views/MarkdownSideColumn.h"

#include <QWidget>

#include <functional>
#include <optional>

class MarkdownEditorFeed;
class MarkdownView;
class QButtonGroup;
class QLabel;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolButton;
class QUndoStack;

// The page a window shows in place of its folder view while a Markdown file is open: a bar
// (Back, the file, the unsaved-text controls, Preview/Edit/Split, the side-column toggles,
// full screen), and the file rendered, as an editor, or both, with a side column of its
// headings or the cheat sheet. It owns the two questions that can end a visit (save before
// leaving; a failed save). File work belongs to the document. Main thread.
class MarkdownPageView : public QWidget {
    Q_OBJECT
public:
    using SideTab = MarkdownSideColumn::Tab;

    struct Hooks {
        QString place;                       // the bar's second line
        std::function<void()> toggleFullScreen;
        std::function<void()> leave;         // Back: asks to save while a draft exists
        std::function<void()> close;         // closes without asking
        std::function<void()> answered;      // the save question was answered (or dismissed)
        std::function<void(const QString &path)> reveal; // a local item a link names
        std::function<void(const QString &path)> openNote; // another Markdown note a link names
        std::function<void(const QUrl &url)> openUrl;    // a web or mail address a link names
        std::function<QUndoStack *()> undoStack;         // the window's
    };

    // Takes ownership of `document`.
    MarkdownPageView(MarkdownDocument *document, Hooks hooks, QWidget *parent = nullptr);
    ~MarkdownPageView() override;

    MarkdownDocument &document() const { return *m_document; }
    SideTab sideTab() const { return m_sideTab; }
    bool isFullScreen() const { return m_fullScreen; }
    void setFullScreen(bool fullScreen);
    bool showsSideColumn() const;
    QList<MarkdownDocument::Heading> headings() const { return m_side->headings(); }

    // The bar's commands.
    void toggleHeadings();
    void toggleCheatSheet();
    // Saves, asking first when the file changed on disk since it was read; `then` runs
    // with whether the text was written.
    void requestSave(std::function<void(bool saved)> then = {});
    void putIn(const MarkdownCheatSheet::Entry &entry);
    void scrollToHeading(const MarkdownDocument::Heading &heading);
    // Shows the question whether to save before leaving.
    void askToSave();

    QString subtitle() const;

private:
    void buildBar(QWidget *bar);
    void refresh();
    void refreshHeadings();
    void refreshSideColumn();
    void syncEditorFromDocument();
    void followEditor();
    void flushEditor();
    void showSaveProblem();
    void followLink(const QUrl &href);

    MarkdownDocument *m_document;
    Hooks m_hooks;
    SideTab m_sideTab = SideTab::outline;
    bool m_fullScreen = false;
    bool m_fromEditor = false;
    bool m_editorStale = false;
    // Marks in the outline the heading whose section the rendered text shows at its top.
    void markHeadingInView();
    // The mode last shown, so a switch brings the newly shown side to the same place.
    std::optional<MarkdownDocument::Mode> m_shownMode;
    bool m_editorPending = false; // the editor's text is newer than the document's
    QTimer *m_editorFlush = nullptr;
    int m_editorFlushWaits = 0; // pauses that waited for the feed's own copy
    MarkdownEditorFeed *m_feed = nullptr; // the editor's text, followed edit by edit
    bool m_readingShown = false;

    QLabel *m_name = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_edited = nullptr;
    QPushButton *m_revert = nullptr;
    QPushButton *m_save = nullptr;
    QButtonGroup *m_modes = nullptr;
    QToolButton *m_headingsToggle = nullptr;
    QToolButton *m_cheatToggle = nullptr;
    QToolButton *m_fullScreenButton = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_cheatAction = nullptr;

    QStackedWidget *m_content = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_reading = nullptr;
    QWidget *m_shown = nullptr;
    QSplitter *m_split = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    MarkdownView *m_preview = nullptr;
    QWidget *m_sideDivider = nullptr;
    MarkdownSideColumn *m_side = nullptr;
    QMessageBox *m_question = nullptr;
    QMessageBox *m_problemBox = nullptr;
};
