#pragma once

class QLineEdit;

// A search field's clear button, named for screen readers ("Clear the search"): Qt's own
// button has no name a reader can say.
namespace ClearButton {

void add(QLineEdit *field);

}
