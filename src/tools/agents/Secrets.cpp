#include "tools/agents/Secrets.h"

#include "tools/agents/AgentRecords.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace Secrets {

namespace {
const QString maskShown = QString::fromUtf16(mask);

bool isAddressWord(const QString &word)
{
    static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return address.match(word).hasMatch();
}
}

bool isSecretName(const QString &name)
{
    static const QRegularExpression secret(QStringLiteral("key|token|secret|passw|auth"),
                                           QRegularExpression::CaseInsensitiveOption);
    return secret.match(name).hasMatch();
}

QString maskedAddress(const QString &address)
{
    // Masked on the text itself, so that nothing is re-encoded or lost.
    QString out = address;
    const qsizetype scheme = out.indexOf(QLatin1String("://"));
    if (scheme > 0) {
        const qsizetype hostStart = scheme + 3;
        qsizetype hostEnd = out.size();
        for (const QChar c : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
            const qsizetype at = out.indexOf(c, hostStart);
            if (at >= 0)
                hostEnd = std::min(hostEnd, at);
        }
        const qsizetype atSign = out.lastIndexOf(QLatin1Char('@'), hostEnd - 1);
        if (atSign >= hostStart)
            out.replace(hostStart, atSign - hostStart, maskShown);
    }
    const qsizetype query = out.indexOf(QLatin1Char('?'));
    if (query >= 0) {
        qsizetype fragment = out.indexOf(QLatin1Char('#'), query);
        if (fragment < 0)
            fragment = out.size();
        QStringList pairs = out.mid(query + 1, fragment - query - 1).split(QLatin1Char('&'));
        for (QString &pair : pairs) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            if (eq > 0 && isSecretName(pair.left(eq)))
                pair = pair.left(eq + 1) + maskShown;
        }
        out = out.left(query + 1) + pairs.join(QLatin1Char('&')) + out.mid(fragment);
    }
    return out;
}

QStringList maskedWords(const QStringList &words)
{
    QStringList out;
    bool nextIsSecret = false;
    for (const QString &word : words) {
        if (nextIsSecret && !word.startsWith(QLatin1Char('-'))) {
            out << maskShown;
            nextIsSecret = false;
            continue;
        }
        nextIsSecret = false;
        const qsizetype eq = word.indexOf(QLatin1Char('='));
        if (isAddressWord(word)) {
            out << maskedAddress(word);
        } else if (eq > 0 && isSecretName(word.left(eq))) {
            out << word.left(eq + 1) + maskShown;
        } else if (eq > 0 && isAddressWord(word.mid(eq + 1))) {
            out << word.left(eq + 1) + maskedAddress(word.mid(eq + 1));
        } else if (word.startsWith(QLatin1Char('-')) && isSecretName(word)) {
            out << word;
            nextIsSecret = true;
        } else if (word.startsWith(QLatin1String("Bearer"), Qt::CaseInsensitive) || word.startsWith(QLatin1String("sk-")) ||
                   word.startsWith(QLatin1String("ghp_")) || word.startsWith(QLatin1String("github_pat_"))) {
            out << maskShown;
        } else {
            out << word;
        }
    }
    return out;
}

QString maskedLine(const QString &line)
{
    return maskedWords(line.split(QLatin1Char(' '))).join(QLatin1Char(' '));
}

MCPServer masked(const MCPServer &server)
{
    MCPServer out = server;
    if (out.url)
        out.url = maskedAddress(*out.url);
    QStringList words;
    if (out.command)
        words << *out.command;
    words << out.args;
    const QStringList hidden = maskedWords(words);
    if (out.command) {
        out.command = hidden.first();
        out.args = hidden.mid(1);
    } else {
        out.args = hidden;
    }
    out.how = maskedLine(server.how);
    return out;
}

QString maskedConfigText(const QString &text)
{
    // "name": "value" in JSON and name = "value" in TOML, for secret names.
    static const QRegularExpression member(
        QStringLiteral(R"re((["']?)([A-Za-z0-9_.\-]*)\1(\s*[:=]\s*)"((?:[^"\\\n]|\\.)*)")re"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = member.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.captured(4);
        if (isSecretName(m.captured(2)))
            value = maskShown;
        else
            value = maskedLine(value);
        out += text.mid(last, m.capturedStart(4) - last) + value;
        last = m.capturedEnd(4);
    }
    out += text.mid(last);
    // The string after a secret flag in an argument list ("--api-key", "…").
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    QString result;
    last = 0;
    bool nextIsSecret = false;
    it = literal.globalMatch(out);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString value = m.captured(1);
        QString shown = value == maskShown ? value : maskedWords({value}).first();
        if (nextIsSecret && !value.startsWith(QLatin1Char('-')) && value != maskShown)
            shown = maskShown;
        nextIsSecret = value.startsWith(QLatin1Char('-')) && isSecretName(value) && !value.contains(QLatin1Char('='));
        result += out.mid(last, m.capturedStart(1) - last) + shown;
        last = m.capturedEnd(1);
    }
    result += out.mid(last);
    return result;
}

bool holdsSecret(const QString &text) { return maskedConfigText(text) != text; }

}
