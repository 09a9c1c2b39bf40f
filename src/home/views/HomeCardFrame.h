#pragma once

class QWidget;

// The card a window of Home's own stands on (the Rename Shortcut box, the sticker picker):
// the card colour edged with the separator line, so it reads as a card over the page with
// or without a window manager's frame or a compositor's shadow. Call from paintEvent.
namespace HomeCardFrame {

void paint(QWidget &window);
// The space the edge takes on each side, for the content's margins.
constexpr int kEdge = 1;

}
