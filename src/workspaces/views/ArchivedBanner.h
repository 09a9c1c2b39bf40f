#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The notice at the top of an archived workspace's page: what archiving means, and a
// Restore button in the workspace's colour.
class ArchivedBanner : public QWidget {
    Q_OBJECT
public:
    ArchivedBanner(quint32 colour, std::function<void()> restore, QWidget *parent = nullptr);

    QPushButton *restoreButton() const { return m_restore; }
    QString note() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_note;
    QPushButton *m_restore;
};
