#pragma once

#include "tools/agents/AgentFileWriter.h"
#include "tools/agents/AgentRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Adding an MCP server to agents' home configurations (never project files): a plan per
// agent, then one unit of writes that stops, and puts back what it wrote, when a file
// changed since it was planned.
namespace MCPAdd {

struct Plan {
    enum class Kind : quint8 { write, command, cannot, already };
    Kind kind = Kind::cannot;
    QString file;                    // write
    std::optional<QByteArray> before; // write: the bytes when planned, none for a missing file
    QString text;                    // write: the new content; command: the line; cannot: the reason
    QString added;                   // write: what the add contributes
    bool operator==(const Plan &) const = default;

    static Plan cannot(const QString &reason) { return {Kind::cannot, {}, {}, reason, {}}; }
};

using Backups = QList<AgentFileWriter::Written>;

Plan plan(const MCPServer &server, AgentKind agent, const QString &home);
// The plan the sheet shows: a write whose file, or the folder it would be made in, refuses
// writing is one the agent can't take, said before Add rather than after it.
Plan shownPlan(const MCPServer &server, AgentKind agent, const QString &home);
QString claudeCommand(const MCPServer &server);
QString codexTable(const MCPServer &server);
QString tomlQuoted(const QString &text);
QString pathText(const QString &file, const QString &home);
// A name the sheet refuses: empty, or an option of a pasted command line.
bool isRefusedName(const QString &name);

struct Applied {
    Backups backups;
    std::optional<QString> changedFile;  // the file found changed since planning
    std::optional<QString> readOnlyFile; // a file whose mode refuses writing: nothing was written
    std::optional<QString> failedFile;   // the file the system refused, with its reason
    QString error;
    bool ok() const { return !changedFile && !readOnlyFile && !failedFile; }
};
// Writes every plan or none: a read-only file is found before anything is written; a
// file changed since planning or refused stops the writes and puts back those made.
Applied apply(const QList<Plan> &plans);
// Undo of an addition: only files that still hold what the addition wrote are put back.
AgentFileWriter::Undone restore(const Backups &backups);

}
