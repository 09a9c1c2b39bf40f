#pragma once

#include "about/AboutWindow.h"

#include <QString>
#include <QUrl>

#include <functional>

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
