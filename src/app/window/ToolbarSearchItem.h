#pragma once

#include <QWidget>

#include <optional>

class QLineEdit;
class QStackedLayout;
class QToolButton;

// The toolbar's search item: a magnifying-glass button that opens into a 180-point search
// field taking the keyboard focus; it closes back into the button when editing ends with
// an empty field. Shows the field without taking the focus when the text is set elsewhere.
// The owner holds the text and raises a counter to ask for the focus.
class ToolbarSearchItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFieldWidth = 180;

    explicit ToolbarSearchItem(QWidget *parent = nullptr);

    // The owner's current values; a change of `focusRequests` (not its first value) opens
    // the field and focuses it.
    void setSpec(const QString &text, const QString &prompt, int focusRequests);
    bool isOpen() const { return m_isOpen; }
    bool showsField() const;
    QLineEdit *field() const { return m_field; }
    QToolButton *button() const { return m_button; }

Q_SIGNALS:
    void textEdited(const QString &text);

private:
    void open();
    void updateShown();

    QStackedLayout *m_stack;
    QToolButton *m_button;
    QLineEdit *m_field;
    QString m_text;
    bool m_isOpen = false;
    bool m_updating = false;
    std::optional<int> m_focusRequests;
};
