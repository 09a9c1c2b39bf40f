#pragma once

#include "settings/MotionStyle.h"

#include <QWidget>

#include <optional>

class QLabel;
class MotionDemoWindow;

// One motion style on a card: its demo window, a radio mark with the title, and the
// summary. Clicking (or Space / Return) picks it; the card under the pointer plays.
class MotionStyleCard : public QWidget {
    Q_OBJECT
public:
    explicit MotionStyleCard(MotionStyle style, QWidget *parent = nullptr);

    MotionStyle style() const { return m_style; }
    void setPicked(bool picked);
    bool isPicked() const { return m_picked; }
    void setPlaying(bool playing);
    bool isPlaying() const;
    MotionDemoWindow *demo() const { return m_demo; }

Q_SIGNALS:
    void pickRequested(MotionStyle style);
    void pointerEntered(MotionStyle style);
    void pointerLeft(MotionStyle style);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshMark();
    void refreshColours();

    MotionStyle m_style;
    bool m_picked = false;
    MotionDemoWindow *m_demo;
    QLabel *m_mark;
    QLabel *m_title;
    QLabel *m_summary;
};

// The motion setting as cards, two to a row, one per style. The card under the pointer
// plays its style; clicking a card picks it with AppSettings::setMotion.
class MotionStyleCards : public QWidget {
    Q_OBJECT
public:
    explicit MotionStyleCards(QWidget *parent = nullptr);

    std::optional<MotionStyle> pointedAt() const { return m_pointedAt; }
    MotionStyleCard *card(MotionStyle style) const;

private:
    void setPointedAt(std::optional<MotionStyle> style);
    void refreshPicked();

    QList<MotionStyleCard *> m_cards;
    std::optional<MotionStyle> m_pointedAt;
};
