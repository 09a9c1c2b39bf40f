#pragma once

#include "settings/window/SettingsKit.h"

#include <functional>
#include <optional>

class Defaults;
class QComboBox;

// The General page: the program's language with the restart banner, opening at login,
// and where updates come from.
class GeneralSettings : public SettingsForm {
    Q_OBJECT
public:
    struct Login {
        std::function<bool()> isOn;
        // None when it worked; else what to tell the user.
        std::function<std::optional<QString>(bool on)> set;
    };
    GeneralSettings(Defaults &defaults, Login login, QWidget *parent = nullptr);

    static QString updatesLine();

private:
    void showBanner();

    Defaults &m_defaults;
    Login m_login;
    std::optional<QString> m_language;
    std::optional<QString> m_languageAtLaunch;
    bool m_restartLater = false;
    QComboBox *m_picker;
    QWidget *m_banner = nullptr;
    QWidget *m_bannerSlot = nullptr;
    SettingsGroup *m_languageGroup;
    SettingsGroup *m_startGroup;
};
