#pragma once

#include "tools/markdown/MarkdownCheatSheet.h"
#include "tools/markdown/MarkdownDocument.h"

#include <QWidget>

#include <functional>

class MarkdownCheatSheetView;
class MarkdownOutlineRows;
class MarkdownView;
class QListWidget;
class QPushButton;
class QStackedWidget;

// The Markdown page's side column: two tabs, then the note's headings ("On This Page") or
// the cheat sheet. It keeps the headings the preview parsed, row i heading i, so an edit
// moves the rows' blocks without touching the rows. Which tab is picked and whether the
// column shows are the page's to say. Main thread.
class MarkdownSideColumn : public QWidget {
    Q_OBJECT
public:
    enum class Tab : quint8 { outline, cheatSheet };

    struct Hooks {
        std::function<void(Tab)> tabPicked;
        std::function<void(const MarkdownDocument::Heading &)> headingPicked;
        std::function<void(const MarkdownCheatSheet::Entry &)> putIn;
    };

    MarkdownSideColumn(Hooks hooks, QWidget *parent);

    const QList<MarkdownDocument::Heading> &headings() const { return m_headings; }
    // Takes the headings of the blocks the preview's last parse changed; true when the note
    // went from having none to some or back.
    bool followParse(const MarkdownView &preview);
    // Shows the outline when it is picked and the note has headings to show, else the cheat
    // sheet, whose lines go in only when `canPut`.
    void present(Tab picked, bool headingsAvailable, bool canPut);
    // The column went out of sight: the cheat sheet is made again, with no line marked as
    // copied, when it opens again.
    void dropCheatSheet();
    // Marks the heading whose section starts at or above `topBlock`.
    void markHeadingAt(int topBlock);

private:
    Hooks m_hooks;
    QList<MarkdownDocument::Heading> m_headings;
    QPushButton *m_outlineTab = nullptr;
    QPushButton *m_cheatTab = nullptr;
    QStackedWidget *m_stack = nullptr;
    QListWidget *m_outline = nullptr;
    MarkdownOutlineRows *m_outlineRows = nullptr; // the outline's rows, a slice per turn
    MarkdownCheatSheetView *m_cheatSheet = nullptr;
};
