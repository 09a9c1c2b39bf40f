#pragma once

#include <QDialog>
#include <QPointer>

class DirectoryModel;
class QCheckBox;
class QLabel;
class QPushButton;

// Asks, one item at a time, what to do with an item whose name is already taken in the
// destination: Stop, Skip, Replace or Keep Both, optionally for all remaining items at
// once. Shown over the pane while its transfers have a clash question; follows the
// question as it moves on to the next item. Closing it in any way other than a button
// counts as Stop: nothing of that transfer runs and the next waiting one starts.
class ClashSheet : public QDialog {
    Q_OBJECT
public:
    ClashSheet(DirectoryModel *pane, QWidget *parent = nullptr);

    QString title() const;
    QString keepBothHelp() const;
    bool showsApplyToAll() const;
    QCheckBox *applyToAll() const { return m_all; }
    QPushButton *button(const QString &text) const;

    void reject() override;

    // "12 KB · modified Today, 10:32" or "Folder · modified …".
    static QString itemDetail(const QString &path);

private:
    void refresh();
    void choose(int choice);

    QPointer<DirectoryModel> m_pane;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_existingDetail;
    QLabel *m_incomingLabel;
    QLabel *m_incomingDetail;
    QCheckBox *m_all;
    QPushButton *m_stop;
    QPushButton *m_skip;
    QPushButton *m_replace;
    QPushButton *m_keepBoth;
    bool m_answered = false;
};
