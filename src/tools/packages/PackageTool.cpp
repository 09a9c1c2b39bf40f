/*
 * Answers every question about a tool's names, colour and order from one constant table and two
 * fixed collections. Lookups by tool index the table directly, while fromRawValue() searches it by
 * text.
 */
#include "tools/packages/PackageTool.h"

namespace {

struct ToolRow {
    PackageTool tool;
    const char *raw;
    const char *title;
    quint32 colour;
    const char *letters;
};
// One row per tool, in declaration order.
constexpr ToolRow kToolRows[] = {
    {PackageTool::homebrew, "homebrew", "Homebrew", 0xD9922E, "Br"},
    {PackageTool::npm, "npm", "npm", 0xCF4A43, "np"},
    {PackageTool::pip, "pip", "pip", 0x3B7BBF, "Py"},
    {PackageTool::pipx, "pipx", "pipx", 0x5C8FD3, "px"},
    {PackageTool::cargo, "cargo", "Cargo", 0xC27A4A, "Rs"},
    {PackageTool::gem, "gem", "RubyGems", 0xBD3A55, "Rb"},
    {PackageTool::go, "go", "Go", 0x2AA3C2, "Go"},
};

const ToolRow &rowOf(PackageTool tool)
{
    // The enum's value is the row number, unchecked: pip is 2 and reads the third row. A new tool
    // therefore needs its row at the same position as in the enum.
    return kToolRows[size_t(tool)];
}

}

namespace PackageTools {

const QList<PackageTool> &all()
{
    // Built once on first use, which C++ makes thread-safe; settle() calls this from worker
    // threads.
    static const QList<PackageTool> tools = [] {
        QList<PackageTool> list;
        for (const ToolRow &row : kToolRows)
            list << row.tool;
        return list;
    }();
    return tools;
}

const QList<PackageTool> &listOrder()
{
    // Written out by hand, so a tool added to the table does not appear here by itself.
    static const QList<PackageTool> order{PackageTool::homebrew, PackageTool::npm, PackageTool::pipx, PackageTool::cargo,
                                          PackageTool::gem,      PackageTool::pip, PackageTool::go};
    return order;
}

const QSet<PackageTool> &untickedAtFirst()
{
    static const QSet<PackageTool> tools{PackageTool::pip};
    return tools;
}

QString rawValue(PackageTool tool)
{
    return QString::fromLatin1(rowOf(tool).raw);
}

std::optional<PackageTool> fromRawValue(const QString &raw)
{
    for (const ToolRow &row : kToolRows)
        if (raw == QLatin1String(row.raw))
            return row.tool;
    // Text that matches no row gives no tool: "cargo" is found, the title "Cargo" is not.
    return std::nullopt;
}

QString title(PackageTool tool)
{
    return QString::fromLatin1(rowOf(tool).title);
}

quint32 colour(PackageTool tool)
{
    return rowOf(tool).colour;
}

QString markLetters(PackageTool tool)
{
    return QString::fromLatin1(rowOf(tool).letters);
}

}
