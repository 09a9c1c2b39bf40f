#pragma once

#include <QWidget>

#include <functional>

class QPushButton;
class QGraphicsOpacityEffect;

// The maker's note, the welcome's last page: the icon, the title, four paragraphs, the
// closing words, the signature written stroke by stroke and the button that starts the
// program. Its pieces arrive one after another; without animation (or with reduce motion)
// everything is in place at once. Drawn from one time value.
class CreatorNote : public QWidget {
    Q_OBJECT
public:
    CreatorNote(bool animate, std::function<void()> start, QWidget *parent = nullptr);

    // The note's clock in seconds since it showed.
    double time() const { return m_time; }
    void setTime(double seconds);
    QPushButton *button() const { return m_button; }
    // The four paragraphs as the note sets them (asterisks mark the ink-coloured words).
    static QStringList paragraphs();
    // The maker's first name, for the signature's accessible name.
    static QString makerFirstName();
    // The welcome hands over: the page fades out.
    void leave();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tick();
    void placeButton();

    bool m_animate;
    std::function<void()> m_start;
    double m_time = 0;
    double m_shownAt = -1;
    double m_fade = 1;
    QPushButton *m_button;
    QGraphicsOpacityEffect *m_buttonFade;
    class QTimer *m_ticker;
};
