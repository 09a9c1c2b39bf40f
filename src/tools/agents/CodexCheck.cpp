/*
 * Parses the text as TOML and reports whether it is valid, with the parser's reason if not, and
 * whether mcp_servers is a table holding the given name.
 */
#include "tools/agents/CodexCheck.h"

#include <toml++/toml.h>

#include <string_view>

namespace CodexCheck {

Facts inspect(const QString &text, const QString &serverName)
{
    Facts facts;
    const std::string bytes = text.toStdString();
    try {
        const toml::table root = toml::parse(std::string_view(bytes));
        // Reached only when parse() has not thrown.
        facts.valid = true;
        if (const toml::table *servers = root["mcp_servers"].as_table())
            facts.hasServer = servers->contains(serverName.toStdString());
    } catch (const toml::parse_error &error) {
        facts.error = QString::fromUtf8(error.description().data(), qsizetype(error.description().size()));
    }
    return facts;
}

}
