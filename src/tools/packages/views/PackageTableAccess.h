#pragma once

class QAccessibleInterface;

// The package table as screen readers take it: its rows are a list whose children are the
// rows, each named by its package and pressed to pick it, made only when a reader asks.
namespace PackageTableAccess {

// Installs the table's reader interfaces once for the program.
void install();
// The rows' reader children made for the rows before a change go.
void forgetRows(QAccessibleInterface *rows);

}
