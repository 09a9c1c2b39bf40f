#pragma once

// What assistive technology reads of the browser's own-drawn views (the icon grid's
// cards and headings). The program's start-up calls install() once, before its first
// window; tests that read the accessibility tree call it too. Installing again does
// nothing.
#include <QString>

namespace ViewAccessibility {

void install();

// The name readers hear for a view showing `folder`: its last component ("/" for the root).
QString folderName(const QString &folder);

}
