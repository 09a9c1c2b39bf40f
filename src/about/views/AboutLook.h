#pragma once

#include <QPushButton>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// The looks the About window's pages share: the card, the tile button, the coloured icon
// badge, the accent link and the page title.
namespace AboutLook {

// A flat button in the accent colour that reads as a link.
QPushButton *accentLink(const QString &text, QWidget *parent);
// A symbol, white, on a square of the colour with rounded corners.
QPixmap badge(const QString &symbol, quint32 colour, int side, qreal ratio);
// The badge as a label, hidden from readers (the text beside it says it).
QLabel *icon(const QString &symbol, quint32 colour, int side, QWidget *parent);
// A page's title in large type, with an optional line under it.
QWidget *pageTitle(const QString &title, const QString &line, QWidget *parent);

}

// The card look: a faint fill and a fainter border with round corners.
class CardFrame : public QWidget {
public:
    explicit CardFrame(QWidget *parent, double fill = 0.035, const QColor &tint = QColor());

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fill;
    QColor m_tint;
};

// A tile button: an icon, a bold title and a line, on the card look.
class TileButton : public QPushButton {
public:
    TileButton(const QString &symbol, quint32 colour, const QString &title, const QString &line, QWidget *parent);
    QHBoxLayout *row() const { return m_row; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
};
