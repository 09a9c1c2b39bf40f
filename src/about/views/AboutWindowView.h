#pragma once

#include "about/AboutWindow.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QListWidget;
class QScrollArea;
class QVBoxLayout;

// What the About window's pages need of the rest of the program.
struct AboutActions {
    std::function<void(const QUrl &)> openUrl;         // mails and web pages
    std::function<void(ShowMe)> showMe;                // a guide topic's Show Me
    std::function<void()> seeWhatsNew;                 // What's New over a browser window
    std::function<void()> openKeyboardSettings;        // Settings at its Keyboard page
    std::function<void(AboutSection)> openAboutWindow; // the Settings page's section buttons
    std::function<QString()> versionLine;              // the feedback mails' version line
    std::function<bool()> canMail;                     // a mail program is set up (unset: one is)
};

// The About page: icon, name and version, the feedback tiles, the star card and the footer
// with the web site, the support address and the credits. In Settings it adds buttons to
// the About window's other sections.
class AboutQuendoPage : public QWidget {
    Q_OBJECT
public:
    AboutQuendoPage(AboutWindow &window, const AboutActions &actions, bool showsMore, QWidget *parent = nullptr);

    // The credits file made plain text (empty when there is none).
    static QString creditsText();

private:
    void fillCard();

    AboutWindow &m_window;
    AboutActions m_actions;
    QWidget *m_card;
    QVBoxLayout *m_cardLayout;
};

// The whole About window: the sidebar of four sections and the chosen section's page.
class AboutWindowView : public QWidget {
    Q_OBJECT
public:
    AboutWindowView(AboutWindow &window, AboutActions actions, QWidget *parent = nullptr);

    QWidget *page() const { return m_page; }
    QListWidget *sidebar() const { return m_sidebar; }

private:
    void showSection();

    AboutWindow &m_window;
    AboutActions m_actions;
    QListWidget *m_sidebar;
    QScrollArea *m_scroll;
    QWidget *m_page = nullptr;
};

// The Guide's two faces: the searchable grid of topics, or one topic's steps.
class GuidePage : public QWidget {
    Q_OBJECT
public:
    GuidePage(AboutWindow &window, std::function<void(ShowMe)> showMe, QWidget *parent = nullptr);

private:
    void fill();

    AboutWindow &m_window;
    std::function<void(ShowMe)> m_showMe;
    QLineEdit *m_search = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout;
};
