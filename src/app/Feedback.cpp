/*
 * Builds the wording of a feedback mail and packs it into a mailto URL; nothing here opens the
 * mail. The version line goes into the body, and the subject and body are percent-encoded only
 * when the URL is assembled, so the other functions return readable text.
 */
#include "app/Feedback.h"

#include "platform/ComputerInfo.h"
#include "platform/OsRelease.h"

#include <QCoreApplication>
#include <QFile>

namespace Feedback {

namespace {

QString orUnknown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("?") : text;
}

QString encoded(const QString &text)
{
    // Works on the UTF-8 bytes: a line break becomes %0A and the body's em dash %E2%80%94. The
    // result is plain ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}
}

QString supportAddress()
{
    return QStringLiteral("support@quendoapp.com");
}

QString menuTitle(Kind kind)
{
    switch (kind) {
    case Kind::bug:
        //: Help menu: opens an email to the maker about a bug
        return QCoreApplication::translate("Feedback", "Report a Bug…");
    case Kind::idea:
        //: Help menu: opens an email to the maker with an idea
        return QCoreApplication::translate("Feedback", "Suggest a Feature…");
    }
    return {};
}

QString subject(Kind kind)
{
    return kind == Kind::bug ? QStringLiteral("Bug in Quendo") : QStringLiteral("An idea for Quendo");
}

QString versionLine(const QString &shortVersion, const QString &build, const QString &system, const QString &computer)
{
    return QStringLiteral("Quendo ") + orUnknown(shortVersion) + QStringLiteral(" (") + orUnknown(build)
        + QStringLiteral(") · ") + orUnknown(system) + QStringLiteral(" · ") + orUnknown(computer);
}

QString computerName()
{
    // One reader of the model for the whole program; without firmware tables it names the host.
    return ComputerInfo::modelName();
}

QString versionLine()
{
#ifdef QUENDO_BUILD
    const QString build = QStringLiteral(QUENDO_BUILD);
#else
    // Left empty, so the line then shows "(?)" in place of the build.
    const QString build;
#endif
    return versionLine(QStringLiteral(QUENDO_VERSION), build, OsRelease::systemName(), computerName());
}

QString mailBody(Kind kind, const QString &versionLine)
{
    const QString first = kind == Kind::bug ? QStringLiteral("What happened, and what you expected:")
                                            : QStringLiteral("What you wish Quendo did:");
    return first + QStringLiteral("\n\n\n\n") + QChar(0x2014) + QLatin1Char('\n') + versionLine;
}

QUrl mailUrl(Kind kind, const QString &versionLine, const QString &address)
{
    // Subject and body must be encoded before they are joined: a raw "&" in the version line would
    // end the body field early.
    const QString text = QStringLiteral("mailto:") + address + QStringLiteral("?subject=") + encoded(subject(kind))
        + QStringLiteral("&body=") + encoded(mailBody(kind, versionLine));
    // Strict mode makes malformed text an invalid URL instead of letting QUrl repair it.
    return QUrl(text, QUrl::StrictMode);
}

}
