#pragma once

class QWidget;

// A picture that only repeats what the text beside it says (a heading's symbol, an empty
// page's drawing) is passed over by screen readers, which would otherwise announce an
// unnamed image. Mark it before anything reads the accessibility tree.
namespace ReaderHidden {

void mark(QWidget *picture);

}
