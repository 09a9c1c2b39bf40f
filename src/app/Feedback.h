#pragma once

#include <QString>
#include <QUrl>

// The two mails the Help menu and the About window let the user write to the maker: a bug
// report or an idea. The caller opens the mailto URL with the user's mail program.
namespace Feedback {

enum class Kind { bug, idea };

// The maker's address the callers pass.
QString supportAddress();

QString menuTitle(Kind kind);
QString subject(Kind kind);

// "Quendo <version> (<build>) · <system> · <computer>"; a missing part reads "?".
QString versionLine(const QString &shortVersion, const QString &build, const QString &system,
                    const QString &computer);
// The line for the running program on this system.
QString versionLine();
// The computer's model (ComputerInfo::modelName).
QString computerName();

// The kind's first line, four line breaks, an em dash, a line break and the version line.
QString mailBody(Kind kind, const QString &versionLine);
// mailto:<address>?subject=…&body=… with every character but A–Z a–z 0–9 - . _ ~ percent-encoded.
QUrl mailUrl(Kind kind, const QString &versionLine, const QString &address);

}
