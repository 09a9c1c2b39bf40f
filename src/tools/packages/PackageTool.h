#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The developer tools whose packages the Installed page lists. The declaration order is the
// tool order of the whole feature: the report, the per-tool summaries and the tool column.
enum class PackageTool : quint8 { homebrew, npm, pip, pipx, cargo, gem, go };

inline size_t qHash(PackageTool tool, size_t seed = 0) noexcept
{
    return ::qHash(quint8(tool), seed);
}

namespace PackageTools {

// Every tool, in declaration order.
const QList<PackageTool> &all();
// Homebrew, npm, pipx, Cargo, RubyGems, pip, Go: the order of the list for a new computer.
const QList<PackageTool> &listOrder();
// The tools the list for a new computer starts with unticked: pip alone (its list depends on
// which Python).
const QSet<PackageTool> &untickedAtFirst();

QString rawValue(PackageTool tool);
// Exactly the seven raw values, case-sensitively.
std::optional<PackageTool> fromRawValue(const QString &raw);
// The display name ("Homebrew", "RubyGems"); never translated.
QString title(PackageTool tool);
// The tool's colour as 0xRRGGBB and the letters of its drawn mark.
quint32 colour(PackageTool tool);
QString markLetters(PackageTool tool);

}
