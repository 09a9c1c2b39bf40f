#pragma once

#include <QString>

#include <optional>

// Codex's configuration checked with a real TOML reader, so that an addition never leaves
// Codex an invalid file or a second table of one name.
namespace CodexCheck {

struct Facts {
    bool valid = false;
    QString error;        // the reader's reason when not valid
    bool hasServer = false; // a table of that name under mcp_servers, in any form
};

Facts inspect(const QString &text, const QString &serverName);

}
