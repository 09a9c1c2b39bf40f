#pragma once

#include "settings/PaneArrangement.h"

#include <QFrame>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

#include <optional>

class Panes;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The small diagram of an arrangement: one rounded rectangle per pane.
namespace ArrangementIcon {
// Filled in the accent colour (the current arrangement) or the text colour at 30 %.
QPixmap pixmap(PaneArrangement arrangement, int width, int height, const QColor &colour, qreal devicePixelRatio);
// The same panes drawn as outlines, for a row that names a saved arrangement.
QPixmap outline(PaneArrangement arrangement, int width, int height, const QColor &colour, qreal devicePixelRatio);
// The toolbar button's picture, made once per arrangement and size.
QIcon icon(PaneArrangement arrangement, int width, int height);
}

// The popover of the Dual Pane button: the six arrangements (choosing one keeps it open),
// the saved layouts (applying one closes it; each can be renamed or deleted from its
// menu) and the row that saves the panes as a new layout. Main thread.
class LayoutPicker : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;

    LayoutPicker(Panes &panes, QWidget *parent = nullptr);

    // The modal box asking a layout's name; empty `currentName` asks a new layout's name.
    // None when cancelled.
    static std::optional<QString> nameBox(QWidget *parent, const QString &currentName);

    void rebuild();
    // Saves the panes as a new layout under the typed name.
    void saveLayout();
    QLineEdit *nameField() const { return m_name; }

Q_SIGNALS:
    void closeRequested();

private:
    QWidget *arrangementCell(PaneArrangement arrangement, int number);
    QWidget *layoutRow(int index);

    Panes &m_panes;
    QVBoxLayout *m_layout;
    bool m_saving = false;
    QLineEdit *m_name = nullptr;
};

// The toolbar's Dual Pane button: shows the arrangement and opens the picker.
class LayoutButton : public QToolButton {
    Q_OBJECT
public:
    explicit LayoutButton(Panes &panes, QWidget *parent = nullptr);
    void refresh();
    void showPicker();
    LayoutPicker *picker() const { return m_picker; }

protected:
    void changeEvent(QEvent *event) override;

private:
    Panes &m_panes;
    LayoutPicker *m_picker = nullptr;
};
