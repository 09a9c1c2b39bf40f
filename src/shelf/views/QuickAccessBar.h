#pragma once

#include <QPointer>
#include <QWidget>

class ContentState;
class QLabel;
class QPushButton;
class QuickAccessPicker;

// The pick bar a browser window shows while folders are being picked for the tray panel's
// Quick Access: "Go to a folder, then add it to Quick access.", Cancel, and a button that
// adds the selected folders (or the folder shown). Shown only while a pick runs. Main thread.
class QuickAccessBar : public QWidget {
    Q_OBJECT
public:
    QuickAccessBar(QuickAccessPicker &picker, ContentState &window, QWidget *parent = nullptr);

    QPushButton *addButton() const { return m_add; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void add();
    void watchPane();

    QuickAccessPicker &m_picker;
    ContentState &m_window;
    QPushButton *m_cancel;
    QPushButton *m_add;
    QStringList m_offered;
    QList<QMetaObject::Connection> m_paneConnections;
};
