#pragma once

#include "tools/packages/PackageReport.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QFileDialog;
class QPlainTextEdit;
class QPushButton;

// The sheet that keeps a list of what the user installed, for a new computer: one tick per
// tool that has packages for the list (pip's starts unticked), a preview of the text, and
// Cancel, Copy and Save…. Save asks where in a file dialog of its own and writes aside
// first, so a failed write leaves the chosen file as it was; a failure is told on the page
// and the sheet stays open. It installs and runs nothing.
class SaveListSheet : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> close;                                   // ends the sheet (the model's savesList)
        std::function<void(const QString &note, bool failed)> show;    // the page's note
        std::function<void(const QString &text)> copy;                 // the clipboard, plain text
    };
    SaveListSheet(const PackageReport &report, Hooks hooks, QWidget *parent = nullptr);
    ~SaveListSheet() override;

    // The tools offered, in the list's order.
    QList<PackageTool> tools() const { return m_tools; }
    QSet<PackageTool> picked() const { return m_picked; }
    void setPicked(PackageTool tool, bool on);
    QString countText(PackageTool tool) const;
    QString listText() const;
    // The file name the save dialog suggests.
    QString suggestedName() const;

    void copyList();
    void saveList();
    // Writes the list composed at the click into `path`; the dialog's answer.
    void writeList(const QString &path, const QString &text);

    QFileDialog *saveDialog() const;
    QPushButton *copyButton() const { return m_copyButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QCheckBox *tick(PackageTool tool) const;

    void reject() override;

private:
    void refresh();

    PackageReport m_report;
    Hooks m_hooks;
    QList<PackageTool> m_tools;
    QSet<PackageTool> m_picked;
    QList<QCheckBox *> m_ticks;
    QPlainTextEdit *m_preview;
    QPushButton *m_copyButton;
    QPushButton *m_saveButton;
    QPointer<QFileDialog> m_dialog;
};
