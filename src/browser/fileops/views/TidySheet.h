#pragma once

#include "browser/fileops/TidyPlan.h"

#include <QDialog>
#include <QPointer>
#include <QSet>

class DirectoryModel;
class QCheckBox;
class QLabel;
class QPushButton;

// The preview of Tidy: kind by kind, which files would move into which folder, with a
// switch per kind, screenshots to Pictures and installers to the Trash, the files that
// stay and why; Move carries the plan out with the choices. Closing it changes nothing.
class TidySheet : public QDialog {
    Q_OBJECT
public:
    TidySheet(DirectoryModel *pane, const TidyPlan &plan, QWidget *parent = nullptr);

    const TidyPlan &plan() const { return m_plan; }
    // The files that move into kind folders, and the installers that go to the Trash.
    int fileCount() const;
    int trashCount() const;
    int folderCount() const;
    QString headingText() const;
    QCheckBox *includeBox(FileCategory category) const;
    QCheckBox *screenshotsBox() const { return m_screenshots; }
    QCheckBox *installersBox() const { return m_installers; }
    QPushButton *moveButton() const { return m_move; }
    TidyOptions options() const;

    static QString trashToggleTitle(int installed, int count);

    void move();
    void reject() override;

private:
    void refresh();

    QPointer<DirectoryModel> m_pane;
    TidyPlan m_plan;
    QSet<FileCategory> m_included;
    QHash<FileCategory, QCheckBox *> m_includeBoxes;
    QCheckBox *m_screenshots = nullptr;
    QCheckBox *m_installers = nullptr;
    QLabel *m_heading;
    QPushButton *m_move;
    bool m_done = false;
};
