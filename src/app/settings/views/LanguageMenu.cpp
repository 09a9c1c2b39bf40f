/*
 * Makes a tool button whose menu changes the program's language and starts the program again. The
 * constructor fills the menu from the shipped languages, and each entry calls choose, which
 * compares, stores and relaunches in that order.
 */
#include "app/settings/views/LanguageMenu.h"

#include "app/Relaunch.h"
#include "platform/Defaults.h"
#include "settings/ProgramLanguage.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMenu>

namespace {

QString languageMenuText(const char *text)
{
    return QCoreApplication::translate("LanguageMenu", text);
}

}

LanguageMenu::LanguageMenu(Defaults &defaults, QWidget *parent) : QToolButton(parent), m_defaults(defaults)
{
    setObjectName(QStringLiteral("languageMenu"));
    const QString current = ProgramLanguage::current();
    const QStringList languages = ProgramLanguage::shipped();
    // The second icon is used when the theme has no "globe".
    setIcon(QIcon::fromTheme(QStringLiteral("globe"), QIcon::fromTheme(QStringLiteral("preferences-desktop-locale"))));
    setText(ProgramLanguage::languageName(current));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolTip(languageMenuText("Quendo's language"));
    setAccessibleName(languageMenuText("Quendo's language"));

    auto *menu = new QMenu(this);
    menu->addAction(languageMenuText("Same as the computer"), this, [this] { choose(std::nullopt); });
    menu->addSeparator();
    for (const QString &code : languages) {
        QAction *action = menu->addAction(ProgramLanguage::languageMenuTitle(code, current), this, [this, code] { choose(code); });
        // The tick marks the language in force, not the stored choice, so following the computer
        // has no tick of its own.
        action->setCheckable(code == current);
        action->setChecked(code == current);
        action->setData(code);
    }
    setMenu(menu);
    // One language has nothing to choose: the place stays, the menu doesn't show.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    setVisible(languages.size() > 1);
}

// Compares stored choices, not the languages they lead to: with none stored and "en" in force,
// picking "en" still counts as a change, is stored and restarts the program.
bool LanguageMenu::choose(const std::optional<QString> &code)
{
    if (ProgramLanguage::chosen(m_defaults) == code)
        return false;
    ProgramLanguage::setChosen(code, m_defaults);
    return Relaunch::relaunch();
}
