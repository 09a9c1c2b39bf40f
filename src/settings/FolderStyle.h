#pragma once

#include <QList>
#include <QString>

#include <optional>

// The look of folder icons. Stored by raw text ("glass", "plain", "flat", "finder");
// `finder` is the desktop's own folder icon, recoloured.
enum class FolderStyle : quint8 { glass, plain, flat, fileManager };

namespace FolderStyles {

QString rawValue(FolderStyle style);
std::optional<FolderStyle> fromRawValue(const QString &raw);
QList<FolderStyle> all();
QString title(FolderStyle style);
QString caption(FolderStyle style);

// The process-wide values drawing code reads without observing the settings. Each is read
// from the shared defaults ("folderStyle", "folderColour") at first use; afterwards only the
// shared settings' setFolderStyle and setFolderColour replace them. Main thread.
FolderStyle current();
void setCurrent(FolderStyle style);
std::optional<quint32> currentColour();
void setCurrentColour(std::optional<quint32> colour);

}
