#pragma once

#include <QPushButton>

// The clickable keys at the end of a Keyboard settings row. Its face shows the keys as caps
// (each modifier a cap of its own), or a pill while it records or when the row has no keys
// ("+ Add Shortcut"); under the pointer it offers "Change". A fixed row's keys are dimmed and
// cannot be clicked. Its text() is what the face says; help and readers get the spoken keys.
class KeycapButton : public QPushButton {
    Q_OBJECT
public:
    explicit KeycapButton(QWidget *parent = nullptr);

    // keys: the row's keys text ("" when none); title: the row's command.
    void setKeys(const QString &keys, const QString &title, bool recording, bool fixed);

    bool isRecording() const { return m_recording; }
    bool isFixed() const { return m_fixed; }
    bool isEmpty() const { return m_keys.isEmpty(); }
    // The caps the face draws ("Ctrl", "D"); empty while it shows the pill.
    QStringList caps() const;
    // Whether the hover's "Change" shows now.
    bool offersChange() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QString recordingText();
    static QString emptyText();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QSize faceSize() const;
    QSize changeSize() const;
    bool hovered() const { return m_hovered; }

    QString m_keys;
    bool m_recording = false;
    bool m_fixed = false;
    bool m_hovered = false;
};
