#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include <functional>

class QLabel;
class QPainter;

// Small pieces the file and disk widgets share.
namespace WidgetViewKit {

// A one-line (or wrapping) label in the themed font, in the secondary colour when asked.
QLabel *label(const QString &text, double points, QFont::Weight weight, bool secondary, QWidget *parent);
void setColour(QLabel *label, const QColor &colour);

}

// Figures that tick (a clock, a count) drawn with every digit in a cell of one width, so a
// changing number never jiggles whatever the font's own figures are.
namespace MonoDigits {

// The width of a digit's cell: the widest of the ten digits of its script.
qreal cell(const QFont &font, QChar digit = QLatin1Char('0'));
qreal width(const QString &text, const QFont &font);
// The left edge of each character of `text` from its start (one more: the end).
QList<qreal> positions(const QString &text, const QFont &font);
// Draws `text` from `baseline` (its left end) in the painter's font and pen.
void draw(QPainter &painter, QPointF baseline, const QString &text);

}

// A line of text with monospaced digits, in place of a label.
class MonoDigitsLabel : public QWidget {
    Q_OBJECT
public:
    explicit MonoDigitsLabel(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColour(const QColor &colour);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_colour;
};

// A button without chrome whose whole rectangle takes clicks; labels inside it pass their
// clicks through. While `editing` answers true it does nothing.
class WidgetPlainButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit WidgetPlainButton(QWidget *parent = nullptr);
    std::function<bool()> editing;
    std::function<void()> action;

protected:
    void paintEvent(QPaintEvent *event) override;
};
