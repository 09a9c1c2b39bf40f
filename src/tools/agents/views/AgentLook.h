#pragma once

#include "tools/agents/AgentKind.h"

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

// The agents page's look: the agents' icons (a monogram square in the agent's colour),
// fonts and colours of the view kit, a rounded panel and small helpers. Main thread.
namespace AgentLook {

QFont font(double points, QFont::Weight weight = QFont::Normal);
QFont mono(double points);
QColor secondary(const QWidget *widget);
// The green of a running local server (the cards' dots and globes, the tiles' ports).
QColor serverGreen();
QColor accent();
QColor withAlpha(QColor colour, double alpha);
// `ink` moved towards black or white, whichever stands further from `background`, just far
// enough to read on it (WCAG contrast `needed`, 4.5 for text).
QColor readableOn(const QColor &ink, const QColor &background, double needed = 4.5);
QColor agentColour(AgentKind agent);
QString monogram(AgentKind agent);
// The desktop entries of each agent's own application, first found wins (none for the
// command-line-only agents).
QStringList desktopIds(AgentKind agent);
// The icon of the agent's installed application, looked up once per run; null when none.
QIcon applicationIcon(AgentKind agent);
// The agent's square picture, `side` points, at the device pixel ratio: its application's
// icon when one is installed, else its monogram square.
QPixmap icon(AgentKind agent, int side, qreal dpr = 1.0);
QPixmap monogramIcon(AgentKind agent, int side, qreal dpr = 1.0);
QLabel *iconLabel(AgentKind agent, int side, QWidget *parent = nullptr);
QLabel *text(const QString &text, const QFont &font, QWidget *parent = nullptr, const QColor &colour = QColor());
// The same on one line, cut with "…" at the end (or `mode`) when the row is narrower: it never
// widens what holds it, and its whole text is its tooltip.
QLabel *elidedText(const QString &text, const QFont &font, QWidget *parent = nullptr, const QColor &colour = QColor(),
                   Qt::TextElideMode mode = Qt::ElideRight);
QPushButton *button(const QString &title, const QString &symbol, const QString &help, QWidget *parent = nullptr);

}

// A rounded panel, tinted, with a hairline edge; lay content out inside.
class QVBoxLayout;

class AgentPanel : public QFrame {
    Q_OBJECT
public:
    explicit AgentPanel(QWidget *parent = nullptr, double radius = 12, QColor tint = QColor());
    // A card's whole face: a panel filling `card`, and the padded column inside it.
    static QVBoxLayout *fill(QWidget *card, int spacing);
    void setTint(const QColor &tint) { m_tint = tint; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
    QColor m_tint;
};
