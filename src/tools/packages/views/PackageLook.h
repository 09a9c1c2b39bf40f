#pragma once

#include "settings/ThemeColour.h"
#include "tools/packages/Package.h"
#include "tools/packages/PackageTool.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

class QPainter;

// How the Installed page draws: its fonts, the drawn tool marks, the card look and the
// capsule chips its filters are made of. Colours are read when painting, so a new accent
// shows at the next repaint. Main thread.
namespace PackageLook {

QFont font(double points, QFont::Weight weight = QFont::Normal);
QFont monospaced(double points);
QColor rgb(quint32 colour);
QColor primary(const QWidget *widget);
QColor secondary(const QWidget *widget);
QColor tertiary(const QWidget *widget);
QColor accent();
QColor withAlpha(QColor colour, double alpha);

// A reason chip's own colours, which never follow the accent: wherever a reason is drawn.
struct ReasonLook {
    ThemeColour fill;
    ThemeColour text;
};
ReasonLook reasonLook(PackageWhy why);

// A tool's mark: its letters, white and bold at 0.38 of the side, on a rounded square
// (radius 0.26 of the side) shaded from the tool's colour to 22 % darker.
void paintMark(QPainter &painter, const QRectF &rect, PackageTool tool);
// The card look: a faint vertical gradient, a hairline edge and a soft shadow below.
void paintCard(QPainter &painter, const QRectF &rect, double radius, const QWidget *widget);
// A symbol of the symbol table, tinted, centred in `rect`.
void paintSymbol(QPainter &painter, const QRectF &rect, const QString &name, const QColor &tint);

}

// Texts laid out once and drawn many times: a table's names, versions, dates, sizes and
// chips, kept for the paints that follow, where drawing a plain text shapes it again at
// every paint (a scroll step draws mostly rows drawn before; tools and reasons repeat).
// Two generations instead of one big store: a full one is dropped whole when the next
// fills. Main thread.
class LaidOutTexts {
public:
    // `text` laid out in `font`. A shared copy: the store's own entry moves or goes as
    // later texts come in, while a paint still holds the ones it took.
    QStaticText laid(const QString &text, const QFont &font);
    // The same, cut with `mode` to fit `width` when it is wider.
    QStaticText fitted(const QString &text, const QFont &font, double width, Qt::TextElideMode mode);
    // Draws `laid` in `box`, centred vertically and placed across by `align` (left, right
    // or centre).
    static void draw(QPainter &painter, const QRectF &box, const QStaticText &laid, Qt::Alignment align = Qt::AlignLeft);
    qsizetype size() const { return m_texts.size() + m_older.size(); }

    static constexpr qsizetype kPerGeneration = 2048;

private:
    int fontSlot(const QFont &font);

    QList<QFont> m_fonts;
    QHash<std::pair<int, QString>, QStaticText> m_texts;
    QHash<std::pair<int, QString>, QStaticText> m_older;
};

// A tool's mark as a widget of its own, `side` points square; hidden from readers.
class PackageMark : public QWidget {
    Q_OBJECT
public:
    PackageMark(PackageTool tool, int side, QWidget *parent = nullptr);
    void setTool(PackageTool tool);
    PackageTool tool() const { return m_tool; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PackageTool m_tool;
};

// A container drawn with the card look; lay its content out inside it.
class PackageCard : public QWidget {
    Q_OBJECT
public:
    explicit PackageCard(double radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
    // The card's look is drawn once per size, ratio and colours: its shadow rings and
    // gradient are the costliest fills of the page, repainted at every frame of a fade.
    QPixmap m_face;
    QString m_faceKey;
};

// A filter chip: an optional colour swatch, tool mark or symbol, a title and a count, on a
// capsule (or a rounded rectangle) that is accent-tinted while on. The whole face takes
// clicks; readers hear the title and the count, and whether it is on.
class PackageChip : public QAbstractButton {
    Q_OBJECT
public:
    struct Face {
        QString title;
        QString count;
        std::optional<quint32> swatch;     // a 10×10 square of this colour first
        std::optional<PackageTool> mark;   // a 16-point tool mark
        QString symbol;                    // an accent-tinted symbol first
        bool boldWhenOn = true;            // the title turns semibold while on
        bool alwaysBold = false;
        double radius = -1;                // below 0: a capsule
        double inset = 11;
        double spacing = 5;
        friend bool operator==(const Face &, const Face &) = default;
    };
    explicit PackageChip(QWidget *parent = nullptr);
    void setFace(const Face &face);
    const Face &face() const { return m_face; }
    void setOn(bool on);
    bool isOn() const { return m_on; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Face m_face;
    bool m_on = false;
};
