#pragma once

#include <QDialog>

class MainToolbar;
class QComboBox;
class QListWidget;

// The toolbar's customization dialog: the items the window offers, each switched on or
// off and dragged into order, and the display mode. The caller applies the result.
class ToolbarCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ToolbarCustomizeDialog(MainToolbar &toolbar, QWidget *parent = nullptr);

    // The items switched on, in order.
    QStringList identifiers() const;
    int displayMode() const;

private:
    void fill(const QStringList &shown);

    MainToolbar &m_toolbar;
    QListWidget *m_list;
    QComboBox *m_mode;
};
