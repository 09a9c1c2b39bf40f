#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class Defaults;
class ToolbarHost;

// Ties one window's toolbar to the arrangement all browser windows share: adopts the
// toolbar, applies the stored arrangement, applies it again when the items the window
// offers change (another page shows), saves after the customization dialog closes and
// saves a changed display mode. The window tells it of those events; everything runs on
// the main thread.
class ToolbarKeeper : public QObject {
    Q_OBJECT
public:
    ToolbarKeeper(ToolbarHost &toolbar, Defaults &defaults, QObject *parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }

    // Re-checks the toolbar: adopts it once, re-applies when the allowed items changed,
    // and keeps the search item in place.
    void check();
    // The customization dialog (or any sheet of the window) closed.
    void sheetEnded();
    // The toolbar's display mode changed.
    void displayModeChanged();

private:
    void adopt();
    void saveIfChanged();

    ToolbarHost &m_toolbar;
    Defaults &m_defaults;
    bool m_on = false;
    bool m_adopted = false;
    QSet<QString> m_lastAvailable;
};
