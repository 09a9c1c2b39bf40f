/*
 * Holds the look and colour of folder icons for the whole process and links each look to its
 * stored text and translated wording. current and currentColour read the shared defaults at first
 * use and answer from memory afterwards. setCurrent and setCurrentColour replace only the value in
 * memory and do not write the defaults.
 */
#include "settings/FolderStyle.h"

#include "platform/Defaults.h"
#include "platform/SharedInstances.h"
#include "settings/RawValue.h"

namespace {

struct FolderStyleRow {
    FolderStyle value;
    const char *raw;
    const char *title;
    const char *caption;
};

// The raw texts are what settings hold, so changing one makes a saved choice unreadable.
// fileManager is stored as "finder", not under its case name.
constexpr std::array<FolderStyleRow, 4> kFolderStyleRows{{
    {FolderStyle::glass, "glass", QT_TRANSLATE_NOOP("FolderStyle", "Glass"),
     QT_TRANSLATE_NOOP("FolderStyle", "Frosted glass")},
    {FolderStyle::plain, "plain", QT_TRANSLATE_NOOP("FolderStyle", "Plain"),
     QT_TRANSLATE_NOOP("FolderStyle", "One solid colour")},
    {FolderStyle::flat, "flat", QT_TRANSLATE_NOOP("FolderStyle", "Flat"),
     QT_TRANSLATE_NOOP("FolderStyle", "Two flat tones")},
    {FolderStyle::fileManager, "finder", QT_TRANSLATE_NOOP("FolderStyle", "File manager"), QT_TRANSLATE_NOOP("FolderStyle", "The computer's own folder")},
}};

const FolderStyleRow &rowOf(FolderStyle style)
{
    return rowOfTable(kFolderStyleRows, style);
}

struct DrawingValues {
    std::optional<FolderStyle> style;
    // The outer optional says whether the setting has been read, the inner one whether a colour is
    // chosen. "Read, but no colour" is therefore remembered too.
    std::optional<std::optional<quint32>> colour;
};

// Kept for the run; a test home starts them afresh (each reset clears the registration,
// so the next use registers again).
DrawingValues &drawingValues()
{
    static DrawingValues values;
    static bool registered = false;
    if (!registered) {
        registered = true;
        SharedInstances::registerReset([] {
            values = DrawingValues();
            registered = false;
        });
    }
    return values;
}

}

namespace FolderStyles {

RAW_VALUE_LOOKUPS(FolderStyle, kFolderStyleRows)

QString title(FolderStyle style)
{
    return QCoreApplication::translate("FolderStyle", rowOf(style).title,
                                       "Settings › Appearance: the name of a look of folder icons");
}

QString caption(FolderStyle style)
{
    return QCoreApplication::translate(
        "FolderStyle", rowOf(style).caption, "Settings › Appearance: what a look of folder icons is like");
}

FolderStyle current()
{
    DrawingValues &values = drawingValues();
    if (!values.style) {
        const auto stored = Defaults::shared().text(QStringLiteral("folderStyle"));
        // Missing or unknown text gives glass, and that fallback is kept like a stored choice.
        values.style = (stored ? fromRawValue(*stored) : std::nullopt).value_or(FolderStyle::glass);
    }
    return *values.style;
}

void setCurrent(FolderStyle style)
{
    drawingValues().style = style;
}

std::optional<quint32> currentColour()
{
    DrawingValues &values = drawingValues();
    if (!values.colour) {
        // A colour is 0 … 0xFFFFFFFF; anything beyond, however far, is no colour.
        const auto stored = Defaults::shared().integer(QStringLiteral("folderColour"));
        // The range is tested before the cast, which would otherwise wrap 0x100000000 to 0 and
        // show black.
        values.colour = stored && *stored >= 0 && *stored <= 0xFFFFFFFF ? std::optional<quint32>(quint32(*stored))
                                                                    : std::nullopt;
    }
    return *values.colour;
}

void setCurrentColour(std::optional<quint32> colour)
{
    // None fills the outer optional with an empty inner one, so the next currentColour does not go
    // back to the defaults.
    drawingValues().colour = colour;
}

}
