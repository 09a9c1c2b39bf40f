#pragma once

#include <QObject>
#include <QPointer>

class BatchRenameSheet;
class ClashSheet;
class DirectoryModel;
class QDialog;
class TidySheet;
class QWidget;

// Presents the file operations' sheets over a pane's content while the pane's state asks
// for them: the name-clash question of its transfers and the Batch Rename and Tidy sheets, and the question
// before a rename changes a file's extension. Any dismissal of a sheet goes back
// to the model (a clash sheet closed without a button is Stop). A child of the content.
class FileOpsSheets : public QObject {
    Q_OBJECT
public:
    FileOpsSheets(DirectoryModel *pane, QWidget *host);
    ClashSheet *clashSheet() const;
    BatchRenameSheet *batchRenameSheet() const;
    TidySheet *tidySheet() const;

private:
    void presentClash();
    void presentBatchRename();
    void presentTidy();
    void presentExtensionPrompt();

    QPointer<DirectoryModel> m_pane;
    QWidget *m_host;
    QPointer<ClashSheet> m_clash;
    QPointer<BatchRenameSheet> m_batchRename;
    QPointer<TidySheet> m_tidy;
    QPointer<QDialog> m_extension;
};
