#pragma once

#include "bookmarks/Bookmark.h"
#include "workspaces/picker/PickerItem.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

class QPushButton;

// One listed item of the Add to Workspace picker: its picture well, name and second line,
// the tick when it may be ticked, and a badge saying why when it may not. A click ticks
// or unticks it (through `toggle`); a folder card also opens its folder by a double click
// or its "Open" capsule. One accessible button: "Name, kind", its state as the description,
// checked while ticked. Main thread.
class PickerCard : public QAbstractButton {
    Q_OBJECT
public:
    struct Input {
        PickerItem item;
        PickerState state = PickerState::canTick;
        bool picked = false;
        QColor accent;
        QString workspaceName;
        QString subtitle;
        std::optional<Bookmark> link;
        std::function<void()> toggle;
        std::function<void()> open;
    };
    static constexpr int kHeight = 168;

    explicit PickerCard(Input input, QWidget *parent = nullptr);

    const Input &input() const { return m_input; }
    // A new state or tick from the model; redraws only on a change.
    void setState(PickerState state, bool picked);
    bool isAvailable() const { return m_input.state == PickerState::canTick; }
    bool isDimmed() const { return !isAvailable() && !m_input.picked; }
    // The badge's text, empty when there is none.
    QString badgeText() const;
    // What a screen reader says after the name: "ticked", "already in Taxes" …
    QString spokenValue() const;
    QPushButton *openButton() const { return m_openButton; }

    static QString kindWord(PickerItem::Kind kind);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateAccessible();
    void paintPicture(QPainter &p, const QRectF &well);

    Input m_input;
    QPushButton *m_openButton = nullptr;
};

// A ticked item in the picker's footer, in the workspace's colour, with its untick button.
class PickedChip : public QWidget {
    Q_OBJECT
public:
    PickedChip(const PickerItem &item, const QColor &colour, std::function<void()> untick, QWidget *parent = nullptr);
    QAbstractButton *untickButton() const { return m_untick; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    QAbstractButton *m_untick = nullptr;
};
