#pragma once

#include "platform/FileItem.h"

#include <QLineEdit>
#include <QPointer>

class ClockTimer;
class DirectoryModel;

// The text field in which a browser view edits an item's name in place, shown where the
// name stands while the pane's `renaming` is that item. It opens with the name on disk and
// its stem selected, keeps the keyboard focus for 0.8 s while the view around it settles,
// commits on Return or when the focus leaves it for another part of the window afterwards
// (the window itself losing the focus keeps it editing), and gives up on Esc. A field that
// closes under the user's hands because its item vanished says so, and the keys typed for
// it go nowhere until the user presses Return or Esc or clicks: they never reach the view
// (a Return there would rename the whole selection). The rename itself (refusals, Undo,
// the toast) is the pane's business.
class RenameField : public QLineEdit {
    Q_OBJECT
public:
    RenameField(DirectoryModel *pane, const FileItem &item, qreal fontSize, bool centred, QWidget *parent = nullptr);
    ~RenameField() override;

    QString path() const { return m_path; }
    bool isSettled() const { return m_settled; }

    // The focus keeper: this many passes, each this long.
    static constexpr int kKeeperPasses = 20;
    static constexpr double kKeeperInterval = 0.04;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void selectStem();
    void keeperPass();
    void commit(bool fromFocusLoss);
    void updateLook();
    bool isListed() const;

    QPointer<DirectoryModel> m_pane;
    QString m_path;
    QString m_folder; // the pane's folder when the field opened
    bool m_isFolder = false;
    bool m_ownEnd = false; // the field ended the rename itself (Return, Esc, leaving it)
    bool m_settled = false;
    int m_passes = 0;
    ClockTimer *m_keeper = nullptr;
    QColor m_base;
};
