#pragma once

#include <QPointer>
#include <QWidget>

class DirectoryModel;
class PaneFind;
class QListWidget;
class QStackedLayout;

// The results page of one pane's find in contents, shown in place of its folder view while
// the pane's opened place is a search: the index-off notice, the found files grouped by
// folder with their matching lines, a spinner while it looks, or the nothing-found notice.
// It only reads the pane's model and its find, and asks them to open, select and peek.
class FoundView : public QWidget {
    Q_OBJECT
public:
    explicit FoundView(DirectoryModel *pane, QWidget *parent = nullptr);
    ~FoundView() override;

    // The texts shown now, for tests: the header of the list or the notice's title.
    QString headline() const;
    // Says that names were not found through the index, when it cannot be used; empty else.
    QString indexProblem() const;
    QListWidget *list() const { return m_list; }
    // The files a drag from the list carries: the picked file rows, in list order.
    QStringList dragPaths() const;

    // Item data of a found row: its path; of any row: whether it is a file row.
    static constexpr int kPathRole = Qt::UserRole + 1;
    static constexpr int kLineRole = Qt::UserRole + 2;
    static constexpr int kKindRole = Qt::UserRole + 3;
    static constexpr int kDateRole = Qt::UserRole + 4;
    // Of a found file: whether it may show a thumbnail, and its modification time (seconds).
    static constexpr int kThumbnailRole = Qt::UserRole + 5;
    static constexpr int kModifiedRole = Qt::UserRole + 6;
    static constexpr int kFolderRole = Qt::UserRole + 7; // a found folder, for the drag's picture
    enum class RowKind { header, folder, file, problem };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void fillList();
    void pushSelection();
    void leave();
    QString words() const;

    QPointer<DirectoryModel> m_pane;
    QPointer<PaneFind> m_find;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_notice = nullptr;
    QWidget *m_spinner = nullptr;
    QListWidget *m_list = nullptr;
    bool m_filling = false;
};
