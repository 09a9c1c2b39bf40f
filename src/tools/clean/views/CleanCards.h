#pragma once

#include "tools/clean/BrushUp.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;

// The three cards a kind shows on the Smart Clean page, all 186 points high with one
// rounded shape: a suggestion card (a button that opens the kind's review), a pending card
// (shimmering, waiting or looking) and an empty card (dashed, "Nothing to clear").
class CleanSuggestionCard : public QAbstractButton {
    Q_OBJECT
public:
    CleanSuggestionCard(const BrushUp::Suggestion &suggestion, QWidget *parent = nullptr);
    const BrushUp::Suggestion &suggestion() const { return m_suggestion; }
    QSize sizeHint() const override;
    QString sizeText() const;
    QString lineText() const;

    static constexpr int kHeight = 186;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    BrushUp::Suggestion m_suggestion;
    bool m_hovered = false;
};

class PendingCleanCard : public QWidget {
    Q_OBJECT
public:
    PendingCleanCard(BrushUp::Kind kind, bool isLooking, QWidget *parent = nullptr);
    BrushUp::Kind kind() const { return m_kind; }
    bool isLooking() const { return m_isLooking; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BrushUp::Kind m_kind;
    bool m_isLooking;
};

class EmptyCleanCard : public QWidget {
    Q_OBJECT
public:
    explicit EmptyCleanCard(BrushUp::Kind kind, QWidget *parent = nullptr);
    BrushUp::Kind kind() const { return m_kind; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BrushUp::Kind m_kind;
};

// Cards in adaptive columns at least 240 points wide, 20 apart.
class CleanCardGrid : public QWidget {
    Q_OBJECT
public:
    explicit CleanCardGrid(QWidget *parent = nullptr);
    void setCards(const QList<QWidget *> &cards);
    const QList<QWidget *> &cards() const { return m_cards; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    static int columnsFor(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    QList<QWidget *> m_cards;
};
