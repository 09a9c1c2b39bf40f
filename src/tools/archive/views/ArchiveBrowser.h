#pragma once

#include "tools/archive/views/ArchiveFileStage.h"
#include "tools/archive/views/ArchiveListedView.h"

#include <QPointer>

#include <optional>

class ArchiveList;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// What Peek shows for an archive: on the left a search field over a tree of what it holds
// (folders open in place, Up and Down move the pick), its summary, a lock note, "Open a
// Copy" and "Unpack"; on the right the picked file previewed from a read-only copy, or a
// panel for a folder, a locked file or nothing picked. Reads the archive again on a new
// modification date, keeping the open folders and the pick. An archive inside previews in
// a browser of its own, which picks nothing by itself, at most kMostNested deep. Right and
// Left open and close folders as in any tree. Main thread.
class ArchiveBrowser : public ArchiveListedView {
    Q_OBJECT
public:
    // Browsers one inside another's preview, the outermost counted: a deeper archive is not
    // opened (each level copies out up to 500 MB; an archive may even hold itself).
    static constexpr int kMostNested = 3;

    ArchiveBrowser(DirectoryModel *pane, const FileItem &item, QWidget *parent = nullptr);

    // How many archive browsers `widget` lies in, itself included.
    static int nesting(const QWidget *widget);

    void setItem(const FileItem &item) override;

    void toggle(const QString &id);
    void pick(const Archive::Node &node);
    void openPickedCopy();
    void unpack();

    // For tests.
    const std::optional<Archive::Node> &picked() const { return m_picked; }
    QLineEdit *searchField() const { return m_query; }
    ArchiveList *list() const { return m_list; }
    QPushButton *openCopyButton() const { return m_openCopy; }
    QPushButton *unpackButton() const { return m_unpack; }
    QLabel *placeholderLabel() const { return m_placeholderText; }
    QLabel *emptySearchLabel() const { return m_nothing; }
    QLabel *stateLabel() const { return m_stateText; }
    QLabel *summaryLabel() const { return m_summary; }
    QLabel *cutNote() const { return m_cutNote; }
    ArchiveFileStage *fileStage() const { return m_stage; }

private:
    void apply(const ArchiveState &state);
    void refresh();
    void showStage();
    bool moveKey(int by);
    // Right or Left in the tree: whether it has a use now, and with `act` its doing.
    bool treeKey(int key, bool act);
    void offerTreeKeys();
    void pickRow(int row);

    std::optional<Archive::Node> m_picked;
    bool m_userPicked = false; // the user picked an entry of this listing
    QLineEdit *m_query;
    QStackedWidget *m_listStack;
    QLabel *m_stateText;
    QLabel *m_summary;
    ArchiveList *m_list;
    QLabel *m_nothing;
    QWidget *m_lockRow;
    QLabel *m_cutNote;
    QPushButton *m_openCopy;
    QPushButton *m_unpack;
    QStackedWidget *m_right;
    QWidget *m_placeholder;
    QLabel *m_placeholderSymbol;
    QLabel *m_placeholderText;
    QPointer<ArchiveFileStage> m_stage;
};
