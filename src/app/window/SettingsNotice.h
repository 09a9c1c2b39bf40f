#pragma once

#include <QFrame>

class AppSettings;
class QLabel;
class QToolButton;

// A card at the top of a window's content that tells what AppSettings::fileNotice() says
// about the settings file, in the error look: that this start began with default settings
// (and where the damaged file was kept), told once in the first window that shows it; and
// that changes cannot be saved, for as long as that lasts. The close button puts it away;
// a new problem brings it back. Reads the settings; keeps nothing of its own.
class SettingsNotice : public QFrame {
    Q_OBJECT
public:
    SettingsNotice(AppSettings &settings, QWidget *host);

    // The text shown now; empty while hidden.
    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void place();

    AppSettings &m_settings;
    QWidget *m_host;
    QLabel *m_symbol;
    QLabel *m_text;
    QToolButton *m_close;
    QString m_told;      // the start with default settings, as this window tells it
    bool m_toldClosed = false;
    QString m_dismissed; // the "cannot save" text the user closed
};
