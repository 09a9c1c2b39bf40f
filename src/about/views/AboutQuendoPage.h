#pragma once

#include "about/views/AboutActions.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QTextBrowser;
class QVBoxLayout;

// The About page: icon, name and version, the feedback tiles, the star card and the footer
// with the web site, the support address and the credits. In Settings it adds buttons to
// the About window's other sections.
class AboutQuendoPage : public QWidget {
    Q_OBJECT
public:
    AboutQuendoPage(AboutWindow &window, const AboutActions &actions, bool showsMore, QWidget *parent = nullptr);

    // The credits file made plain text (empty when there is none).
    static QString creditsText();
    // The credits file as the popover shows it: its headings and links kept, nothing else of
    // its markup (empty when there is none).
    static QString creditsDocument();

private:
    void fillCard();
    void toggleCredits(QPushButton *anchor);

    AboutWindow &m_window;
    AboutActions m_actions;
    QWidget *m_card;
    QVBoxLayout *m_cardLayout;
    QPointer<QWidget> m_credits;
};

// The credits in a popover under their button: a scrolling document, read like a page (no
// text cursor; the arrows and Page keys scroll it, Tab walks its links), that can be selected
// with the pointer and copied. A link opens through `openLink`. An outside click or Escape
// closes it; a click on its own button closes it without opening it again.
class CreditsPopover : public QFrame {
    Q_OBJECT
public:
    CreditsPopover(const QString &html, std::function<void(const QUrl &)> openLink, QWidget *anchor);

    // Shows it under the anchor, or over it when the screen has no room below, kept whole
    // on the anchor's screen.
    void showAtAnchor();
    QTextBrowser *text() const { return m_text; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_anchor;
    QTextBrowser *m_text;
};
