#pragma once

#include "browser/preview/FolderPreviewRows.h"
#include "platform/FileItem.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class DirectoryModel;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One row of the folder preview's tree: guide lines for its depth, an optional chevron that
// opens its branch, an icon, the name and a count pill. Rows with an action are buttons
// that highlight under the pointer; the previewed folder's own row is always tinted.
class FolderTreeRow : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style : quint8 { note, root, folder };
    struct Spec {
        QString name;
        std::optional<int> count;
        QList<FolderPreviewRows::Guide> guides;
        Style style = Style::folder;
        QString symbol;               // a note's symbol
        std::optional<bool> chevron;  // none: no chevron; true: open
        QString help;
        bool hasAction = true;
    };

    explicit FolderTreeRow(const Spec &spec, QWidget *parent = nullptr);

    const Spec &spec() const { return m_spec; }
    QToolButton *chevronButton() const { return m_chevron; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void toggled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int labelStart() const;

    Spec m_spec;
    QToolButton *m_chevron = nullptr;
    bool m_hovered = false;
};

// Where a folder lies: the short trail of places above it as buttons, wrapping in a narrow
// pane, then the folder's own name. Takes no room for a folder with no trail.
class FolderPathLine : public QWidget {
    Q_OBJECT
public:
    FolderPathLine(const QString &path, const QString &name, std::function<void(const QString &)> open,
                   QWidget *parent = nullptr);
};

// The preview pane's page for one folder: its icon, name and summary, where it lies, a
// small tree of the folders inside it read in the background, its dates, Open and Show
// buttons and a hint. A new folder gets a new page. Main thread; the tree is read on a
// worker and only the latest reading's answer is applied.
class FolderPreview : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QStringList &paths)> reveal; // none: Show is disabled
        std::function<bool()> canReveal;
        // The row of Open and Show; the retro look's task box does their work instead.
        bool showsActions = true;
    };

    FolderPreview(DirectoryModel *model, const FileItem &item, Hooks hooks, QWidget *parent = nullptr);
    ~FolderPreview() override;

    const FileItem &item() const { return m_item; }
    // A newer listing of the same folder: a changed modification date reads the tree again.
    void update(const FileItem &item);

    const std::optional<FolderTree> &tree() const { return m_tree; }
    bool isReading() const { return m_isReading; }
    const QSet<QString> &openBranches() const { return m_open; }
    void toggle(const QString &path);
    QList<FolderTreeRow *> treeRows() const;
    QPushButton *openButton() const { return m_openButton; }
    QPushButton *revealButton() const { return m_reveal; }
    QString summaryText() const;

    static QString summary(const FileItem &item);

private:
    void readTree();
    void applyTree(const std::optional<FolderTree> &tree);
    void rebuildRows();
    void refreshHeader();

    QPointer<DirectoryModel> m_model;
    FileItem m_item;
    Hooks m_hooks;
    std::optional<FolderTree> m_tree;
    QSet<QString> m_open;
    bool m_isReading = true;
    std::shared_ptr<std::atomic_bool> m_cancelled;

    QLabel *m_icon = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_sizing = nullptr;
    QVBoxLayout *m_treeBox = nullptr;
    QWidget *m_placeholder = nullptr;
    QList<QLabel *> m_dates;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_reveal = nullptr;
};
