/*
 * Builds the page for one Markdown file and keeps its editor, preview, side column and bar in step
 * with the document. Typing travels from the feed through followEditor() and flushEditor() into
 * the document's setText(); its textChanged then updates the preview, while m_fromEditor keeps the
 * text from going back to the editor. Changes from elsewhere take the same signal but do reach the
 * editor, through syncEditorFromDocument(). Whatever else changes ends in refresh(), which works
 * out the visible state anew from the document, m_sideTab and m_fullScreen. Leaving, closing, full
 * screen and opening links are left to the owner's hooks.
 */
#include "tools/markdown/views/MarkdownPageView.h"

#include "settings/views/ToolbarFocusRing.h"
#include "platform/Clock.h"
#include "platform/LocaleDates.h"
#include "platform/Symbols.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "tools/markdown/MarkdownDrafts.h"
#include "tools/markdown/MarkdownLinks.h"
#include "tools/markdown/views/MarkdownEditorFeed.h"
#include "tools/markdown/views/MarkdownSession.h"
#include "tools/markdown/views/MarkdownSideColumn.h"
#include "tools/markdown/views/MarkdownView.h"

#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// The context is spelled out because free functions and PutInCommand have no tr() of the page's
// own; with it their strings land in the same translation context as the page's.
QString pageTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("MarkdownPageView", text, comment);
}

// The placeholder shows only for reads slower than this, so a quick read never flickers.
constexpr double kReadingDelaySeconds = 0.3;

// The editor hands a text this long to the drafts only at a pause this long in typing.
constexpr qsizetype kLargeEditorText = 200'000;
// The timer is started again by each keystroke in a large text, so this counts from the last one,
// not from the first.
constexpr int kEditorPauseMs = 120;
// How many more pauses it waits at most for the editor's own copy of its text.
constexpr int kEditorFlushWaits = 25;

// A plain frame draws its line in the foreground role's colour, so the role set here is what tints
// the divider, and it follows a palette change by itself.
QFrame *line(QFrame::Shape shape, QWidget *parent)
{
    auto *divider = new QFrame(parent);
    divider->setFrameShape(shape);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    return divider;
}

// The button carries an icon and no text, so the caller has to give it an accessible name and a
// tooltip; for those whose meaning changes with state, refresh() does it.
QToolButton *symbolButton(const QString &symbol, int size, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(size, size);
    button->setIcon(Symbols::icon(symbol));
    return button;
}

// Put In's step on the window's undo stack: undo puts the earlier text back. There is no
// redo: the step leaves the stack once undone.
class PutInCommand : public QUndoCommand {
public:
    // Only stores the two texts. QUndoStack::push() calls redo() itself, and that call is what
    // first puts `after` into the document, so whoever pushes this must not set the text as well.
    PutInCommand(MarkdownDocument *document, QString before, QString after)
        : QUndoCommand(pageTr("Put In", "Undo step: a cheat-sheet line put into a Markdown file")),
          m_document(document), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    // Puts the whole earlier text back rather than taking out the inserted part, so it needs no
    // positions that later edits could have moved.
    void undo() override
    {
        if (m_document)
            m_document->setText(m_before);
        // QUndoStack looks at this flag once undo() returns and deletes the command, so no member
        // may be relied on after that.
        setObsolete(true);
    }
    void redo() override
    {
        if (m_document)
            m_document->setText(m_after);
    }

private:
    // The stack comes from the owner's hook while the document is a child of the page, so the step
    // can still be on the stack when the document is gone; undo() and redo() then do nothing.
    QPointer<MarkdownDocument> m_document;
    QString m_before;
    QString m_after;
};

}

// The order matters: the widgets come first, then the feed and the connections that use them, and
// only then the first sync and refresh(), which touches nearly all of them. Calling refresh() any
// earlier would meet members not yet set.
MarkdownPageView::MarkdownPageView(MarkdownDocument *document, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_document(document), m_hooks(std::move(hooks))
{
    // The page owns the document from here on: it is deleted with the page's other children, after
    // the destructor's body has run.
    m_document->setParent(this);
    setObjectName(QStringLiteral("markdownPage"));
    setAccessibleName(QFileInfo(m_document->url().toLocalFile()).fileName());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setFixedHeight(52);
    buildBar(bar);
    layout->addWidget(bar);
    layout->addWidget(line(QFrame::HLine, this));

    m_content = new QStackedWidget(this);
    m_problem = new QLabel(m_content);
    m_problem->setWordWrap(true);
    m_problem->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_problem->setContentsMargins(28, 28, 28, 28);
    m_problem->setForegroundRole(QPalette::PlaceholderText);
    m_problem->setTextFormat(Qt::PlainText);
    m_content->addWidget(m_problem);
    m_reading = new QLabel(m_content);
    m_reading->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_reading->setContentsMargins(28, 28, 28, 28);
    m_reading->setForegroundRole(QPalette::PlaceholderText);
    m_content->addWidget(m_reading);

    m_shown = new QWidget(m_content);
    auto *row = new QHBoxLayout(m_shown);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_split = new QSplitter(Qt::Horizontal, m_shown);
    // Dragging the handle can't squeeze a side to nothing, so whether a side shows depends on the
    // mode alone, as refresh() assumes when it reads isHidden().
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    m_editor = new QPlainTextEdit(m_split);
    m_editor->setObjectName(QStringLiteral("markdownEditor"));
    m_editor->setAccessibleName(pageTr("The file’s text"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // 13 × 0.75 = 9.75 points, which is 13 pixels at 96 dots per inch.
    mono.setPointSizeF(13 * 0.75); // points used as logical pixels
    m_editor->setFont(mono);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->document()->setDocumentMargin(13);
    m_editor->setTabChangesFocus(false);
    m_preview = new MarkdownView(14, true, m_split);
    m_preview->setObjectName(QStringLiteral("markdownPreview"));
    m_preview->setAccessibleName(pageTr("How the file reads"));
    m_preview->linkClicked = [this](const QUrl &href) { followLink(href); };
    m_split->addWidget(m_editor);
    m_split->addWidget(m_preview);
    row->addWidget(m_split, 1);
    m_sideDivider = line(QFrame::VLine, m_shown);
    row->addWidget(m_sideDivider);

    // The side column: its two tabs, then the headings or the cheat sheet.
    m_side = new MarkdownSideColumn(
        {.tabPicked =
             [this](MarkdownSideColumn::Tab tab) {
                 // The page holds the picked tab and the column only reports the click: refresh()
                 // hands the tab back through present() and lights the matching button in the bar.
                 m_sideTab = tab;
                 refresh();
             },
         .headingPicked = [this](const MarkdownDocument::Heading &heading) { scrollToHeading(heading); },
         .putIn = [this](const MarkdownCheatSheet::Entry &entry) { putIn(entry); }},
        m_shown);
    connect(m_preview->verticalScrollBar(), &QScrollBar::valueChanged, this, &MarkdownPageView::markHeadingInView);
    row->addWidget(m_side);
    m_content->addWidget(m_shown);
    layout->addWidget(m_content, 1);

    // The outline comes from the blocks the preview parsed, so the text is parsed once.
    connect(m_preview, &MarkdownView::parsed, this, &MarkdownPageView::refreshHeadings);

    // The editor's text is followed edit by edit: reading a large document's whole text on
    // every keystroke would hold the window up.
    m_feed = new MarkdownEditorFeed(m_editor);
    connect(m_feed, &MarkdownEditorFeed::edited, this, &MarkdownPageView::followEditor);
    m_editorFlush = new QTimer(this);
    m_editorFlush->setSingleShot(true);
    m_editorFlush->setInterval(kEditorPauseMs);
    connect(m_editorFlush, &QTimer::timeout, this, [this] {
        // A pause hands the text in once the feed's own copy is back rather than copy the
        // whole text here; someone reading the drafts gets it at once all the same.
        if (m_feed->handOutCopies() && ++m_editorFlushWaits < kEditorFlushWaits) {
            // Timeouts 1 to 24 start the timer again while the copy is still due, and the 25th
            // hands the text in regardless. Without further typing that bounds the wait at 25 ×
            // 120 ms = 3 seconds.
            m_editorFlush->start();
            return;
        }
        flushEditor();
    });
    connect(&m_document->drafts(), &MarkdownDrafts::reading, this, &MarkdownPageView::flushEditor);
    // Runs for the editor's own text too, when flushEditor() hands it in: the sync then returns at
    // once, and the preview and the bar still follow.
    connect(m_document, &MarkdownDocument::textChanged, this, [this] {
        syncEditorFromDocument();
        m_preview->setMarkdown(m_document->text());
        refresh();
    });
    // While the file loads the sync returns early, so the end of loading is when the editor can
    // first take the text. The preview and the stacked page are brought up to date in the same go.
    connect(m_document, &MarkdownDocument::loadingChanged, this, [this] {
        syncEditorFromDocument();
        m_preview->setMarkdown(m_document->text());
        refresh();
    });
    // The three signals have one signature, so their pointers fit in one list. None of them means
    // new text, so refresh() is enough and the preview isn't given its text again.
    for (auto signal : {&MarkdownDocument::modeChanged, &MarkdownDocument::showsOutlineChanged,
                        &MarkdownDocument::modifiedChanged})
        connect(m_document, signal, this, &MarkdownPageView::refresh);
    connect(m_document, &MarkdownDocument::saveProblemChanged, this, &MarkdownPageView::showSaveProblem);
    // The page the user types on tells when what is typed can't be kept for a restart.
    connect(&m_document->drafts(), &MarkdownDrafts::keepFailed, this, [this](const QString &reason) {
        if (isVisible())
            m_document->setSaveProblem(MarkdownSession::keepFailedText(reason));
    });
    // A file read within a moment never shows "Reading…".
    QPointer<MarkdownPageView> self(this);
    // Until this fires a loading page shows an empty label. m_readingShown then stays true, so a
    // later load on the same page shows its text without the delay.
    Clock::shared().after(kReadingDelaySeconds, this, [self] {
        if (self) {
            self->m_readingShown = true;
            self->refresh();
        }
    });
    // The document may have been loaded before the page existed, in which case no signal will come
    // for it: the steps of the textChanged handler are done once by hand, with the picture folder
    // set ahead of the preview's text.
    syncEditorFromDocument();
    // Pictures beside the file are drawn in the preview.
    m_preview->setPictureFolder(QFileInfo(m_document->url().toLocalFile()).absolutePath());
    m_preview->setMarkdown(m_document->text());
    refresh();
    // A ring shows which of the page's controls has the keyboard (most draw none of their own).
    new ToolbarFocusRing(this);
}

// Keystrokes still waiting for a pause go into the document here. It has to be in the destructor's
// body, while the members are alive and the child widgets and the document have not been deleted
// yet.
MarkdownPageView::~MarkdownPageView()
{
    flushEditor();
}

// Makes the bar's controls and wires them, but leaves their changing state open: texts,
// visibility, lit icons and enabled state are set by refresh(), which the constructor calls once
// the rest of the page exists.
void MarkdownPageView::buildBar(QWidget *bar)
{
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(10);
    auto *back = symbolButton(QStringLiteral("chevron.left"), 28, bar);
    back->setObjectName(QStringLiteral("markdownBack"));
    back->setToolTip(pageTr("Back"));
    back->setAccessibleName(pageTr("Back"));
    // The owner may leave a hook unset, so it is tested before it is called, here and in the other
    // places that use one.
    connect(back, &QToolButton::clicked, this, [this] {
        if (m_hooks.leave)
            m_hooks.leave();
    });
    row->addWidget(back);
    auto *icon = new QLabel(bar);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("doc.text"), 17, ThemePalette::current().accent.color(),
                                    devicePixelRatioF()));
    icon->setAccessibleName(pageTr("Markdown file"));
    row->addWidget(icon);
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    m_name = new QLabel(bar);
    m_name->setFont(themedFont(13.5, QFont::DemiBold));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setMinimumWidth(40);
    // With the width ignored, a long file name asks for no room and can't widen the window; the
    // label takes what the bar has left, and refresh() shortens the name to fit.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtitle = new QLabel(bar);
    m_subtitle->setFont(themedFont(11.5));
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(m_name);
    names->addWidget(m_subtitle);
    row->addLayout(names, 1);
    row->addSpacing(12);

    m_edited = new QLabel(pageTr("Edited"), bar);
    m_edited->setObjectName(QStringLiteral("markdownEdited"));
    m_edited->setFont(themedFont(11.5));
    QPalette orange = m_edited->palette();
    orange.setColor(QPalette::WindowText, QColor(0xF0, 0x8A, 0x00));
    m_edited->setPalette(orange);
    row->addWidget(m_edited);
    m_revert = new QPushButton(pageTr("Revert"), bar);
    m_revert->setObjectName(QStringLiteral("markdownRevert"));
    connect(m_revert, &QPushButton::clicked, this, [this] { m_document->revert(); });
    row->addWidget(m_revert);
    m_save = new QPushButton(pageTr("Save"), bar);
    m_save->setObjectName(QStringLiteral("markdownSave"));
    m_save->setToolTip(pageTr("Save (Ctrl+S)"));
    connect(m_save, &QPushButton::clicked, this, [this] { requestSave(); });
    row->addWidget(m_save);

    auto *modes = new QWidget(bar);
    modes->setAccessibleName(pageTr("Show"));
    modes->setToolTip(pageTr("Preview, Edit, or both side by side"));
    auto *modesRow = new QHBoxLayout(modes);
    modesRow->setContentsMargins(0, 0, 0, 0);
    modesRow->setSpacing(0);
    m_modes = new QButtonGroup(this);
    m_modes->setExclusive(true);
    for (MarkdownDocument::Mode mode : {MarkdownDocument::Mode::preview, MarkdownDocument::Mode::edit,
                                        MarkdownDocument::Mode::split}) {
        auto *segment = new QPushButton(MarkdownDocument::modeTitle(mode), modes);
        segment->setObjectName(QStringLiteral("markdownMode.") + MarkdownDocument::modeRawValue(mode));
        segment->setCheckable(true);
        // The button's id is the mode's number. The click handler below casts the id back to a
        // mode, and refresh() finds the button to check by the same number, so the two must stay
        // the same.
        m_modes->addButton(segment, int(mode));
        modesRow->addWidget(segment);
    }
    // idClicked comes from clicks and not from setChecked(), so refresh() can check the current
    // mode's button without setting the mode again.
    connect(m_modes, &QButtonGroup::idClicked, this,
            [this](int id) { m_document->setMode(MarkdownDocument::Mode(id)); });
    row->addWidget(modes);

    m_headingsToggle = symbolButton(QStringLiteral("list.bullet.indent"), 26, bar);
    m_headingsToggle->setObjectName(QStringLiteral("markdownHeadingsToggle"));
    connect(m_headingsToggle, &QToolButton::clicked, this, &MarkdownPageView::toggleHeadings);
    row->addWidget(m_headingsToggle);
    m_cheatToggle = symbolButton(QStringLiteral("text.book.closed"), 26, bar);
    m_cheatToggle->setObjectName(QStringLiteral("markdownCheatSheetToggle"));
    m_cheatToggle->setToolTip(pageTr("Markdown Cheat Sheet (Ctrl+/)"));
    m_cheatToggle->setAccessibleName(pageTr("Markdown Cheat Sheet"));
    connect(m_cheatToggle, &QToolButton::clicked, this, &MarkdownPageView::toggleCheatSheet);
    row->addWidget(m_cheatToggle);
    m_fullScreenButton = symbolButton(QStringLiteral("arrow.up.left.and.arrow.down.right"), 26, bar);
    m_fullScreenButton->setObjectName(QStringLiteral("markdownFullScreen"));
    connect(m_fullScreenButton, &QToolButton::clicked, this, [this] {
        if (m_hooks.toggleFullScreen)
            m_hooks.toggleFullScreen();
    });
    row->addWidget(m_fullScreenButton);

    m_saveAction = new QAction(pageTr("Save"), this);
    m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // The shortcut works only while the focus is on this page or inside it, so other pages in the
    // window can use the same keys without the two becoming ambiguous.
    m_saveAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_saveAction, &QAction::triggered, this, [this] { requestSave(); });
    // Needed for the shortcut to work at all: its context is judged by the widget the action was
    // added to, not by the action's parent.
    addAction(m_saveAction);
    m_cheatAction = new QAction(pageTr("Markdown Cheat Sheet"), this);
    m_cheatAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash));
    m_cheatAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_cheatAction, &QAction::triggered, this, &MarkdownPageView::toggleCheatSheet);
    addAction(m_cheatAction);
}

// Gives the place alone when the document has no modification time, otherwise something like
// "Notes · changed 2 minutes ago". The age is worked out against the shared clock when refresh()
// asks, so it stands still between refreshes.
QString MarkdownPageView::subtitle() const
{
    const std::optional<QDateTime> modified = m_document->modified();
    if (!modified)
        return m_hooks.place;
    //: A Markdown page's bar, after where the file is; the value is how long ago it changed ("2 minutes ago")
    return m_hooks.place + QStringLiteral(" · ") + pageTr("changed %1").arg(LocaleDates::relative(*modified, Clock::shared().now()));
}

// Tells whether the column is really on screen, which is more than the showsOutline() flag. The
// cheat sheet shows in any mode, but the outline needs a preview and at least one heading. So with
// the outline tab picked, switching to Edit hides the column while the flag stays on, and it comes
// back with Preview or Split.
bool MarkdownPageView::showsSideColumn() const
{
    return m_document->showsOutline() && !m_fullScreen
        && (m_sideTab == SideTab::cheatSheet || (m_document->mode() != MarkdownDocument::Mode::edit && !m_side->headings().isEmpty()));
}

void MarkdownPageView::setFullScreen(bool fullScreen)
{
    if (m_fullScreen == fullScreen)
        return;
    m_fullScreen = fullScreen;
    refresh();
}

// Hides the column only when the headings are what it shows now. With the cheat sheet open, a
// press switches the tab and leaves the column in place; a second press hides it.
void MarkdownPageView::toggleHeadings()
{
    if (m_fullScreen || m_document->mode() == MarkdownDocument::Mode::edit)
        return;
    const bool lit = showsSideColumn() && m_sideTab == SideTab::outline;
    if (lit) {
        m_document->setShowsOutline(false);
    } else {
        // The tab is set before the flag because showsOutlineChanged leads to refresh(), which
        // would otherwise lay the column out with the old tab.
        m_sideTab = SideTab::outline;
        m_document->setShowsOutline(true);
    }
    // Still needed after the setter: when the column was already open and only the tab changed,
    // the flag keeps its value and can't be counted on to signal.
    refresh();
}

// The counterpart of toggleHeadings() for the other tab, also reached by Ctrl+/. It works in Edit
// mode too, since the cheat sheet doesn't depend on the preview.
void MarkdownPageView::toggleCheatSheet()
{
    if (m_fullScreen)
        return;
    const bool lit = showsSideColumn() && m_sideTab == SideTab::cheatSheet;
    if (lit) {
        m_document->setShowsOutline(false);
    } else {
        m_sideTab = SideTab::cheatSheet;
        m_document->setShowsOutline(true);
    }
    refresh();
}

// A parse can bring the first heading or take the last one away, and showsSideColumn() depends on
// that, so the whole page is refreshed when followParse() returns true.
void MarkdownPageView::refreshHeadings()
{
    if (m_side->followParse(*m_preview))
        refresh();
}

void MarkdownPageView::syncEditorFromDocument()
{
    // m_fromEditor is set while flushEditor() hands in the editor's own text. Without this test
    // textChanged would bring that text back to the editor it came from. While loading or with a
    // problem there is no text to show yet.
    if (m_document->isLoading() || m_document->problem() || m_fromEditor)
        return;
    // A change from outside (Revert, an undone Put In, another window) wins over keystrokes
    // not handed in yet.
    m_editorPending = false;
    m_editorFlush->stop();
    // A hidden editor is filled when it shows: a large file opened to read costs no editor.
    if (m_document->mode() == MarkdownDocument::Mode::preview) {
        // refresh() looks at this mark and calls here again once the mode is no longer Preview.
        // Until then the editor's content must not be taken for the document's, which is why
        // putIn() tests it too.
        m_editorStale = true;
        return;
    }
    m_editorStale = false;
    m_feed->show(m_document->text());
}

// Chooses by size: at 199,999 characters each edit is handed in at once, while at 200,000 the edit
// starts the timer, or starts it over if it is already running.
void MarkdownPageView::followEditor()
{
    m_editorPending = true;
    // A large text goes to the drafts at a pause in typing (or when anyone reads them), so
    // a keystroke never copies the whole text.
    if (m_feed->size() >= kLargeEditorText)
        m_editorFlush->start();
    else
        flushEditor();
}

void MarkdownPageView::flushEditor()
{
    if (!m_editorPending)
        return;
    // Cleared before setText() runs, so that a call back into this method from anything setText()
    // sets off returns at once instead of handing the text in twice.
    m_editorPending = false;
    m_editorFlush->stop();
    m_editorFlushWaits = 0;
    // Set around the call alone: the textChanged handler runs inside setText() and reads it there.
    // Left on, it would shut out later changes from outside.
    m_fromEditor = true;
    m_document->setText(m_feed->handOut());
    m_fromEditor = false;
}

// Brings the whole page in line with the current state and can be called as often as needed. The
// steps have an order: a stale editor is filled first, the scroll position is read before the
// sides show or hide, and the side column comes last.
void MarkdownPageView::refresh()
{
    const MarkdownDocument::Mode mode = m_document->mode();
    if (m_editorStale && mode != MarkdownDocument::Mode::preview)
        syncEditorFromDocument();
    const bool draft = m_document->hasDraft();
    const QString fileName = QFileInfo(m_document->url().toLocalFile()).fileName();
    // Cut in the middle, so the start of the name and its extension both stay readable. The lower
    // limit of 40 matches the label's minimum width and covers a label not laid out yet; the
    // tooltip keeps the full name.
    m_name->setText(m_name->fontMetrics().elidedText(fileName, Qt::ElideMiddle, std::max(40, m_name->width())));
    m_name->setToolTip(fileName);
    m_subtitle->setText(subtitle());
    m_edited->setVisible(draft);
    // A draft kept from a run that ended without saving it says so until it is edited again.
    const bool recovered = draft && m_document->drafts().isRecovered(m_document->url());
    m_edited->setText(recovered ? pageTr("Recovered Changes") : pageTr("Edited"));
    m_edited->setToolTip(recovered ? pageTr("Quendo kept these changes when it last ended without saving them. "
                                            "Save them, or Revert to the file on disk.")
                                   : QString());
    m_edited->setAccessibleName(m_edited->text());
    m_revert->setVisible(draft);
    m_save->setVisible(draft);
    m_saveAction->setEnabled(draft);
    if (QAbstractButton *segment = m_modes->button(int(mode)))
        segment->setChecked(true);

    // The toggles are lit by what is on screen, not by the flag: in full screen both are plain
    // even though showsOutline() may still be true.
    const bool shows = showsSideColumn();
    const QColor accent = ThemePalette::current().accent.color();
    const QColor plain = palette().color(QPalette::PlaceholderText);
    const bool headingsLit = shows && m_sideTab == SideTab::outline;
    m_headingsToggle->setEnabled(!m_fullScreen && mode != MarkdownDocument::Mode::edit);
    m_headingsToggle->setIcon(Symbols::icon(QStringLiteral("list.bullet.indent"), headingsLit ? accent : plain));
    m_headingsToggle->setToolTip(headingsLit ? pageTr("Hide the headings") : pageTr("Show the headings"));
    m_headingsToggle->setAccessibleName(m_headingsToggle->toolTip());
    const bool cheatLit = shows && m_sideTab == SideTab::cheatSheet;
    m_cheatToggle->setEnabled(!m_fullScreen);
    m_cheatAction->setEnabled(!m_fullScreen);
    m_cheatToggle->setIcon(Symbols::icon(QStringLiteral("text.book.closed"), cheatLit ? accent : plain));
    m_fullScreenButton->setIcon(Symbols::icon(m_fullScreen ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                                                           : QStringLiteral("arrow.up.left.and.arrow.down.right")));
    m_fullScreenButton->setToolTip(m_fullScreen ? pageTr("Leave full screen (F11)") : pageTr("Full screen (F11)"));
    m_fullScreenButton->setAccessibleName(m_fullScreen ? pageTr("Leave full screen") : pageTr("Full screen"));

    // A problem is looked at before loading, so its message wins should both hold.
    if (m_document->problem()) {
        m_problem->setText(*m_document->problem());
        m_content->setCurrentWidget(m_problem);
    } else if (m_document->isLoading()) {
        m_reading->setText(m_readingShown ? pageTr("Reading…") : QString());
        m_content->setCurrentWidget(m_reading);
    } else {
        m_content->setCurrentWidget(m_shown);
    }
    // A side coming into view starts where the one already shown was, as far down the note.
    QAbstractScrollArea *from = nullptr, *to = nullptr;
    // Empty on the first refresh, when there is no earlier position to carry over. Going from
    // Preview to Split, the preview is the source and the editor the target; from Split to Edit
    // the editor is already shown, so there is no target and nothing scrolls.
    if (m_shownMode && *m_shownMode != mode) {
        from = *m_shownMode == MarkdownDocument::Mode::edit ? static_cast<QAbstractScrollArea *>(m_editor) : m_preview;
        if (m_editor->isHidden() && mode != MarkdownDocument::Mode::preview)
            to = m_editor;
        else if (m_preview->isHidden() && mode != MarkdownDocument::Mode::edit)
            to = m_preview;
    }
    m_shownMode = mode;
    const QScrollBar *fromBar = from ? from->verticalScrollBar() : nullptr;
    // Taken as a share of the range, since the two sides differ in height, and read before the
    // sides change, which can alter the range. A text that fits without scrolling has a maximum of
    // 0 and gives 0.
    const double fraction = fromBar && fromBar->maximum() > 0 ? double(fromBar->value()) / fromBar->maximum() : 0.0;
    // Compares the present hidden flags with those the mode wants, so it has to come before the
    // two setVisible() calls. isHidden() is used because isVisible() is also false whenever the
    // page itself isn't shown.
    const bool sidesChange = m_editor->isHidden() != (mode == MarkdownDocument::Mode::preview)
        || m_preview->isHidden() != (mode == MarkdownDocument::Mode::edit);
    m_editor->setVisible(mode != MarkdownDocument::Mode::preview);
    m_preview->setVisible(mode != MarkdownDocument::Mode::edit);
    // The sides take their new widths now rather than on a later turn: the preview, drawn
    // meanwhile, would be laid out at the old width and then again.
    if (sidesChange && m_split->isVisible())
        m_split->refresh();
    if (to && fromBar && fromBar->maximum() > 0) {
        // Its range is known once it is laid out at its new size.
        QTimer::singleShot(0, to, [to, fraction] {
            // For example, 300 of 1200 in the old side is 0.25, and with a maximum of 801 here
            // that gives 200.25, rounded to 200. As `to` is the timer's context, the call is
            // dropped if that widget is deleted first.
            QScrollBar *bar = to->verticalScrollBar();
            bar->setValue(int(fraction * bar->maximum() + 0.5));
        });
    }
    refreshSideColumn();
}

// Follows the preview's scrolling, but not while it is hidden: in Edit mode its top block says
// nothing about what the person is looking at.
void MarkdownPageView::markHeadingInView()
{
    if (!m_preview->isHidden())
        m_side->markHeadingAt(m_preview->topBlock());
}

void MarkdownPageView::refreshSideColumn()
{
    // The second argument to present() tells whether there are headings to show in this mode, the
    // third whether the editor is on screen.
    const bool shows = showsSideColumn();
    // Its width is set before it shows, so the row is laid out once.
    if (shows)
        m_side->present(m_sideTab, m_document->mode() != MarkdownDocument::Mode::edit && !m_side->headings().isEmpty(),
                        m_document->mode() != MarkdownDocument::Mode::preview);
    // Each of the two shown alone would lay the row out at once, and the preview with it.
    QLayout *row = m_shown->layout();
    // Holding the layout back is worth it only when the column or its divider is about to appear
    // on a visible page.
    const bool once = shows && m_shown->isVisible() && (m_side->isHidden() || m_sideDivider->isHidden());
    if (once)
        row->setEnabled(false);
    m_side->setVisible(shows);
    m_sideDivider->setVisible(shows);
    if (once) {
        // The layout has to be enabled again before activate(), which then places both new widgets
        // in a single pass.
        row->setEnabled(true);
        row->activate();
    }
    if (!shows)
        m_side->dropCheatSheet();
}

void MarkdownPageView::scrollToHeading(const MarkdownDocument::Heading &heading)
{
    m_preview->scrollToBlock(heading.block);
}

// Puts a cheat-sheet line into the document's text at the editor's selection, or at the end when
// the selection can't be used. The insertion counts in characters while the cursor counts in
// UTF-16 units, so positions are translated both ways through the boundary lists.
void MarkdownPageView::putIn(const MarkdownCheatSheet::Entry &entry)
{
    const QString before = m_document->text();
    const QList<qsizetype> bounds = MarkdownCheatSheet::characterBoundaries(before);
    const int n = int(bounds.size()) - 1;
    int from = n, to = n;
    // The editor's selection, when both its ends fall on character boundaries of the text.
    if (!m_editor->isHidden() && !m_editorStale && !m_feed->isFilling() && m_feed->text() == before) {
        // An end's index in the list is its character number. With boundaries 0, 1, 3, 4, as for a
        // letter, an emoji and a letter, a selection starting at 3 becomes character 2, and one
        // starting at 2 is inside the emoji, isn't found and leaves the insertion at the end.
        const QTextCursor cursor = m_editor->textCursor();
        const auto start = std::find(bounds.begin(), bounds.end(), qsizetype(cursor.selectionStart()));
        const auto end = std::find(bounds.begin(), bounds.end(), qsizetype(cursor.selectionEnd()));
        if (start != bounds.end() && end != bounds.end()) {
            from = int(start - bounds.begin());
            to = int(end - bounds.begin());
        }
    }
    const MarkdownCheatSheet::Insertion result = MarkdownCheatSheet::insert(entry.syntax, entry.kind, before, from, to);
    // With a stack, push() applies the text through PutInCommand::redo(); without one the text is
    // set directly and the window has no step to undo.
    QUndoStack *stack = m_hooks.undoStack ? m_hooks.undoStack() : nullptr;
    if (stack)
        stack->push(new PutInCommand(m_document, before, result.text));
    else
        m_document->setText(result.text);
    // The caret comes back as a character number in the new text and is turned into a UTF-16
    // position here, with the end of the text standing in for a number outside the list.
    const QList<qsizetype> after = MarkdownCheatSheet::characterBoundaries(result.text);
    QTextCursor caret = m_editor->textCursor();
    caret.setPosition(int(after.value(result.caret, result.text.size())));
    m_editor->setTextCursor(caret);
    m_editor->setFocus(Qt::OtherFocusReason);
}

// Saves, asking first if the file changed on disk, and reports the outcome through `then`, which
// may be empty. The report can come after this method has returned, when a question was shown, and
// it doesn't come if the page is deleted while the question is open.
void MarkdownPageView::requestSave(std::function<void(bool)> then)
{
    const auto finish = [then](bool saved) {
        if (then)
            then(saved);
    };
    // With no draft, or a file still loading or in trouble, there is nothing to ask about, so the
    // document's own save() decides the result.
    if (!m_document->hasDraft() || m_document->isLoading() || m_document->problem()) {
        finish(m_document->save());
        return;
    }
    // Checked again at the moment of writing: a change that lands meanwhile is asked about too.
    if (!m_document->changedOnDisk() && (m_document->save(true) || !m_document->changedOnDisk())) {
        // Reached when save(true) worked, or when it failed with the file still unchanged on disk,
        // a plain failure the question below wouldn't help with. A draft that is still there tells
        // the two apart. If the file changed during the save, the code goes on to the question
        // instead.
        finish(!m_document->hasDraft());
        return;
    }
    // Someone changed the file since it was read: overwrite only when asked to.
    const QString name = QFileInfo(m_document->url().toLocalFile()).fileName();
    auto *box = new QMessageBox(QMessageBox::Warning, QString(), pageTr("“%1” changed on disk since it was opened.").arg(name),
                                QMessageBox::NoButton, this);
    box->setInformativeText(pageTr("Saving puts your text in place of those changes."));
    box->setObjectName(QStringLiteral("markdownChangedOnDisk"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *save = box->addButton(pageTr("Save Anyway"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    // Enter and Escape both lead to Cancel, so overwriting someone else's changes takes a
    // deliberate click.
    box->setDefaultButton(QMessageBox::Cancel);
    QPointer<MarkdownPageView> self(this);
    connect(box, &QMessageBox::finished, this, [self, box, save, finish] {
        if (!self)
            return;
        // Only Save Anyway reaches save(), this time without the argument used above; any other
        // way of closing the box reports false.
        finish(box->clickedButton() == save && self->m_document->save());
    });
    // open() returns at once and the box works through its signal, so no nested event loop runs
    // inside the caller.
    box->open();
}

// Asks what to do with unsaved changes before the page closes. Save closes only after the save
// succeeded, Don’t Save reverts and closes, and Cancel leaves things as they are. A call while the
// question is open does nothing.
void MarkdownPageView::askToSave()
{
    if (m_question)
        return;
    const QString name = QFileInfo(m_document->url().toLocalFile()).fileName();
    m_question = new QMessageBox(QMessageBox::Question, QString(), pageTr("Save the changes to “%1”?").arg(name),
                                 QMessageBox::NoButton, this);
    m_question->setInformativeText(pageTr("If you don’t save, your changes are lost."));
    m_question->setObjectName(QStringLiteral("markdownSaveQuestion"));
    m_question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *save = m_question->addButton(pageTr("Save"), QMessageBox::AcceptRole);
    QPushButton *discard = m_question->addButton(pageTr("Don’t Save"), QMessageBox::DestructiveRole);
    m_question->addButton(QMessageBox::Cancel);
    m_question->setDefaultButton(save);
    QMessageBox *box = m_question;
    connect(box, &QMessageBox::finished, this, [this, box, save, discard] {
        // Cleared first, so the question can be asked again later; the handler reads the answer
        // from its own `box` pointer instead.
        m_question = nullptr;
        QAbstractButton *clicked = box->clickedButton();
        // Called for any answer, Cancel included, and before anything is saved or closed, so it
        // doesn't mean that the page will close.
        if (m_hooks.answered)
            m_hooks.answered();
        if (clicked == save) {
            // requestSave() may put up a question of its own and answer much later, by which time
            // the page can be gone; hence the guarded pointer rather than `this`.
            QPointer<MarkdownPageView> self(this);
            requestSave([self](bool saved) {
                if (self && saved && self->m_hooks.close)
                    self->m_hooks.close();
            });
        } else if (clicked == discard) {
            // The draft is dropped before the close hook runs. The hook may take the page away, so
            // nothing here uses a member after it.
            m_document->revert();
            if (m_hooks.close)
                m_hooks.close();
        }
    });
    m_question->open();
}

// Runs whenever the problem is set or cleared, so an empty value ends it here. One box at a time
// is shown: a further problem reported while it is open adds no second box.
void MarkdownPageView::showSaveProblem()
{
    const std::optional<QString> problem = m_document->saveProblem();
    if (!problem || m_problemBox)
        return;
    m_problemBox = new QMessageBox(QMessageBox::Warning, QString(), *problem, QMessageBox::Ok, this);
    m_problemBox->setObjectName(QStringLiteral("markdownSaveProblem"));
    m_problemBox->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_problemBox, &QMessageBox::finished, this, [this] {
        // The pointer goes before the problem is cleared, since clearing can call back into
        // showSaveProblem() through saveProblemChanged.
        m_problemBox = nullptr;
        m_document->setSaveProblem(std::nullopt);
    });
    m_problemBox->open();
}

// Sorts a link clicked in the preview by what it points to, reading relative paths from the file's
// own folder, and passes it to the matching hook. Links to a heading stay on the page, and an
// unset hook means the click does nothing.
void MarkdownPageView::followLink(const QUrl &href)
{
    const QString folder = QFileInfo(m_document->url().toLocalFile()).absolutePath();
    const MarkdownLinks::Action action = MarkdownLinks::classify(href.toString(), folder);
    switch (action.kind) {
    case MarkdownLinks::Action::Kind::open:
        if (m_hooks.openUrl)
            m_hooks.openUrl(action.url);
        break;
    case MarkdownLinks::Action::Kind::reveal:
        if (m_hooks.reveal)
            m_hooks.reveal(action.path);
        break;
    case MarkdownLinks::Action::Kind::note:
        // Read here as this one is; without a way to, shown in its folder.
        if (m_hooks.openNote)
            m_hooks.openNote(action.path);
        else if (m_hooks.reveal)
            m_hooks.reveal(action.path);
        break;
    case MarkdownLinks::Action::Kind::heading: {
        // Goes to the heading in the rendered text, as the outline does.
        const QList<MarkdownDocument::Heading> headings = m_document->headings();
        // Anchors are made from the titles as they are shown, not as they are written with their
        // markup. The list keeps the headings' order, so the index found among the anchors is also
        // the heading's index; a negative one means no match, and the page stays where it is.
        QStringList titles;
        for (const MarkdownDocument::Heading &heading : headings)
            titles.append(MarkdownRender::shownText(heading.title));
        const int found = MarkdownLinks::headingOf(action.anchor, MarkdownLinks::headingAnchors(titles));
        if (found >= 0)
            scrollToHeading(headings.at(found));
        break;
    }
    case MarkdownLinks::Action::Kind::nothing:
        break;
    }
}
