#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SidebarComputerFacts;
class SidebarComputerHover;

// The card that floats above the computer row while the pointer rests there: the model,
// the system's name, how long since the last restart, memory in use and the startup
// disk's free space, and a button to About This Computer.
class SidebarComputerSummary : public QWidget {
    Q_OBJECT
public:
    SidebarComputerSummary(SidebarComputerHover &hover, SidebarComputerFacts &facts, QWidget *parent = nullptr);

    // The card's height at a width.
    int heightFor(int width) const;
    // The texts now shown, top to bottom (tests).
    QStringList texts() const;
    // Greys out the button when About This Computer is not part of the program.
    void setOpenEnabled(bool enabled);

Q_SIGNALS:
    void openClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void fill();

    SidebarComputerHover &m_hover;
    SidebarComputerFacts &m_facts;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout;
    bool m_openEnabled = true;
    // What the card shows besides its figures, and the figures' labels and bars.
    QString m_shape;
    QList<QLabel *> m_figures;
    QList<QWidget *> m_bars;
};
