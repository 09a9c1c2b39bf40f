#pragma once

#include <QAbstractButton>

// A dashed card that invites the user to add items: a "plus" in a faint circle, a title and
// an optional hint. The add-folder card of an empty workspace and the add-images tile at the
// end of the image shelf are made from it.
class AddItemsCard : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString title;
        QString hint;       // empty: none
        QString dropHint;   // while clicking chooses nothing: the hint without the click
        double circle = 42; // the plus's circle, points
        double symbol = 17; // the plus, points
        double corner = 18;
        QFont titleFont;
    };

    AddItemsCard(const Look &look, QWidget *parent = nullptr);

    // "Add folders or files": the card of a workspace with neither folders nor files.
    static AddItemsCard *folders(QWidget *parent);
    // "Add images": the tile after the last image.
    static AddItemsCard *images(QWidget *parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Look m_look;
    bool m_hovered = false;
};
