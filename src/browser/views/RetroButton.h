#pragma once

#include "settings/ThemeColour.h"

#include <QToolButton>

// A button of the retro look: flat, with a light rounded plate while hovered and a darker
// plate while pressed or switched on. Its label is a system symbol in a colour, with an
// optional word beside it (a ".circle.fill" symbol is a white glyph on a disc of the
// colour). A button may also draw a picture of its own instead of a symbol.
class RetroButton : public QToolButton {
    Q_OBJECT
public:
    explicit RetroButton(QWidget *parent = nullptr);

    // The label: the word (empty: the symbol alone), the symbol, its colour and point size.
    void setLabel(const QString &title, const QString &symbol, const ThemeColour &colour, int size);
    // A picture drawn in place of the symbol (for the folder icons of Up and Folders).
    void setPicture(const QPixmap &picture);
    // The button shows as switched on.
    void setOn(bool on);
    bool isOn() const { return m_on; }

    QSize sizeHint() const override;

    // The plate's fill and border opacity for a state (black when down, white when hovered).
    struct Plate {
        double fill = 0;
        bool whiteFill = false;
        double border = 0;
    };
    static Plate plateFor(bool pressed, bool on, bool hovered, bool enabled);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap symbolPixmap() const;

    QString m_title;
    QString m_symbol;
    ThemeColour m_colour;
    int m_size = 16;
    QPixmap m_picture;
    bool m_on = false;
    bool m_hovered = false;
};
