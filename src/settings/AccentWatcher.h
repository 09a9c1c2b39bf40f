#pragma once

#include <QObject>

// Tells a window when colours that follow the accent must be drawn again: when the accent
// setting changes, and when the desktop's accent changes to another colour (a notice that
// leaves it unchanged is ignored). A window connects accentChanged() to a full repaint and
// takes ThemePalette::current().tint as its tint. Main thread.
class AccentWatcher : public QObject {
    Q_OBJECT
public:
    explicit AccentWatcher(QObject *parent = nullptr);

    // The desktop accent last seen, as 0xRRGGBB.
    quint32 stamp() const { return m_stamp; }

Q_SIGNALS:
    void accentChanged();

private:
    void desktopChanged();

    quint32 m_stamp;
};
