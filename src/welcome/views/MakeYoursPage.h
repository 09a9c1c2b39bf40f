#pragma once

#include "welcome/MakeYoursSnapshot.h"

#include <QWidget>

#include <functional>
#include <optional>

class AppSettings;
class MakeYoursPreview;

// "Make Quendo yours": the folder look and colour, the accent, how folders open, sounds,
// the tray icon and opening at login, beside a preview. Every choice but the login one is
// written at once; Skip puts the six back as they were when the page first showed;
// Continue applies the login choice. Either then calls `finish`.
class MakeYoursPage : public QWidget {
    Q_OBJECT
public:
    MakeYoursPage(AppSettings &settings, std::function<void()> finish, std::function<void(bool)> setLoginItem,
                  QWidget *parent = nullptr);

    std::optional<MakeYoursSnapshot> before() const { return m_before; }
    bool opensAtLogin() const { return m_opensAtLogin; }
    MakeYoursPreview *preview() const { return m_preview; }

    void continueOn();
    void skip();
    // The controls' column takes the text scale in force, and the page the room it needs.
    void fitToText();
    // The column's width at text scale 1.
    static constexpr int kControlsWidth = 372;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AppSettings &m_settings;
    std::function<void()> m_finish;
    std::function<void(bool)> m_setLoginItem;
    std::optional<MakeYoursSnapshot> m_before;
    bool m_opensAtLogin = true;
    bool m_finished = false;
    MakeYoursPreview *m_preview = nullptr;
    QWidget *m_controls = nullptr;
};
