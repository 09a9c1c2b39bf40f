#pragma once

#include "settings/ThemePalette.h"

#include <QWidget>

#include <functional>
#include <optional>

// The retro look's address field around a path view: the word "Address", then a white box
// holding a small folder, the path view and a drop-down button that runs `openList`.
// Without retro colours the path view is shown as it is.
class AddressField : public QWidget {
    Q_OBJECT
public:
    AddressField(QWidget *content, const std::optional<RetroLook> &look, std::function<void()> openList,
                 QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    bool isFramed() const { return m_framed; }

private:
    QWidget *m_content;
    bool m_framed = false;
};

// The retro look's white field with a one-point border drawn inside its edge (the address
// box, the search box).
class FieldBox : public QWidget {
public:
    FieldBox(const QColor &border, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_border;
};
