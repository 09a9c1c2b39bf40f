#pragma once

#include "platform/Archive.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ArchiveEntryCopy;
class DirectoryModel;
class PeekStage;
class QLabel;
class QStackedWidget;

// The right side of Peek's archive browser while a file inside is picked: a read-only
// copy of that one entry (at most 500 MB) in the folder of copies, previewed as Peek
// previews any file, with the entry's name, size and date under it. The copy's folder
// goes with the stage; a stage gone before its copy was made removes nothing. Main thread.
class ArchiveFileStage : public QWidget {
    Q_OBJECT
public:
    ArchiveFileStage(DirectoryModel *pane, const QString &archive, const Archive::Node &node, QWidget *parent = nullptr);
    ~ArchiveFileStage() override;

    const Archive::Node &node() const { return m_node; }
    // The copy once made, or why there is none; none while it is made.
    const std::optional<Archive::Result<QString>> &copy() const { return m_copy; }
    PeekStage *preview() const { return m_preview; }
    QLabel *problemLabel() const { return m_problem; }

Q_SIGNALS:
    void copyDone();

private:
    QPointer<DirectoryModel> m_pane;
    QString m_archive;
    Archive::Node m_node;
    std::optional<Archive::Result<QString>> m_copy;
    ArchiveEntryCopy *m_copier;
    QStackedWidget *m_stack;
    QLabel *m_problem;
    PeekStage *m_preview = nullptr;
};
