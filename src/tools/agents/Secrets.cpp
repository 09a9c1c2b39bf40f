#include "tools/agents/Secrets.h"

#include "tools/agents/AgentRecords.h"

#include <QRegularExpression>

namespace Secrets {

namespace {
const QString maskShown = QString::fromUtf16(mask);

bool isAddressWord(const QString &word)
{
    static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return address.match(word).hasMatch();
}

// The schemes of an Authorization value, whose next word is the credential.
bool isAuthScheme(const QString &word)
{
    static const QRegularExpression scheme(QStringLiteral("^(bearer|basic|token|digest|bot)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return scheme.match(word).hasMatch();
}

bool isHeaderFlag(const QString &word)
{
    return word == QLatin1String("-H") || word == QLatin1String("--header") || word == QLatin1String("--headers")
        || word == QLatin1String("-header");
}

// Tokens that give themselves away by their shape, wherever they stand.
bool looksLikeToken(const QString &word)
{
    static const QRegularExpression token(
        QStringLiteral("^(sk-|sk_|rk_|ghp_|gho_|ghu_|ghs_|ghr_|github_pat_|glpat-|xox[abposr]-|AKIA[0-9A-Z]{12}|"
                       "AIza[0-9A-Za-z_-]{20}|eyJ[0-9A-Za-z_-]{8,}\\.)"));
    return token.match(word).hasMatch();
}

// A header's value with its credential hidden: "Bearer ••••••", else "••••••".
QString maskedHeaderValue(const QString &value)
{
    const QString trimmed = value.trimmed();
    const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
    if (space > 0 && isAuthScheme(trimmed.left(space)))
        return trimmed.left(space) + QLatin1Char(' ') + maskShown;
    return maskShown;
}

// "Name: value" as a header is written; the name's end, or -1.
qsizetype headerColon(const QString &word)
{
    static const QRegularExpression header(QStringLiteral("^[A-Za-z0-9_-]+\\s*:"));
    const QRegularExpressionMatch m = header.match(word);
    return m.hasMatch() ? m.capturedEnd() - 1 : -1;
}

QString maskedJsonInside(const QString &word);

// "name=value" pairs split by ';' (a connection string) with the values of secret names
// hidden; the rest as it was.
QString maskedPairs(const QString &word)
{
    QStringList parts = word.split(QLatin1Char(';'));
    for (QString &part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        if (isSecretName(part.left(eq).trimmed()) && eq + 1 < part.size())
            part = part.left(eq + 1) + maskShown;
        else if (isAddressWord(part.mid(eq + 1)))
            part = part.left(eq + 1) + maskedAddress(part.mid(eq + 1));
    }
    return parts.join(QLatin1Char(';'));
}

// Masks the words of one command line, argument by argument, remembering what the word
// before announced (a secret flag, a header flag, a header's name, an auth scheme).
class WordMasker {
public:
    // A word as a shell line quotes it ('…', "…", or a quote opening or closing a quoted
    // argument split at its spaces) is masked inside its quotes.
    QString next(const QString &word)
    {
        const auto isQuote = [](QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); };
        const qsizetype open = word.size() > 1 && isQuote(word.front()) ? 1 : 0;
        const qsizetype close = word.size() > open + 1 && isQuote(word.back()) ? 1 : 0;
        if (open == 0 && close == 0)
            return nextWord(word);
        return word.left(open) + nextWord(word.mid(open, word.size() - open - close)) + word.right(close);
    }

private:
    QString nextWord(const QString &word)
    {
        if (word == maskShown) {
            m_secretNext = m_headerNext = false;
            return word;
        }
        if (m_secretNext) {
            if (isAuthScheme(word))
                return word; // the credential follows
            m_secretNext = false;
            if (!word.startsWith(QLatin1Char('-')) || word.size() == 1)
                return maskShown;
        }
        if (m_headerNext) {
            m_headerNext = false;
            if (!word.startsWith(QLatin1Char('-')) || word.size() == 1)
                return headerArgument(word);
        }
        if (isAddressWord(word))
            return maskedAddress(word);
        // "--flag=value" in one argument: the value as the flag announces it.
        static const QRegularExpression flagValue(QStringLiteral("^(--?[A-Za-z][A-Za-z0-9_.-]*)=(.*)$"),
                                                  QRegularExpression::DotMatchesEverythingOption);
        if (const QRegularExpressionMatch m = flagValue.match(word); m.hasMatch()) {
            const QString flag = m.captured(1);
            const QString value = m.captured(2);
            if (isHeaderFlag(flag))
                return flag + QLatin1Char('=') + headerArgument(value);
            if (isSecretName(flag))
                return value.isEmpty() ? word : flag + QLatin1Char('=') + maskShown;
            return flag + QLatin1Char('=') + WordMasker().next(value);
        }
        // A connection string: "Server=…;User ID=…;Password=…;".
        if (word.contains(QLatin1Char(';')) && word.contains(QLatin1Char('='))) {
            const QString pairs = maskedPairs(word);
            if (pairs != word)
                return pairs;
        }
        // JSON inside one argument, as given or with its quotes escaped.
        if (word.contains(QLatin1Char('{')) || word.contains(QLatin1Char('['))) {
            const QString inside = maskedJsonInside(word);
            if (inside != word)
                return inside;
        }
        // A value glued to its short flag, as mysql's password is: "-pSECRET" (a port such as
        // "-p2222" is left).
        static const QRegularExpression gluedPassword(QStringLiteral("^-p(?![0-9]+$)[^\\s=-]"));
        if (gluedPassword.match(word).hasMatch())
            return QStringLiteral("-p") + maskShown;
        const qsizetype eq = word.indexOf(QLatin1Char('='));
        if (eq > 0 && isSecretName(word.left(eq)))
            return word.left(eq + 1) + maskShown;
        if (eq > 0 && isAddressWord(word.mid(eq + 1)))
            return word.left(eq + 1) + maskedAddress(word.mid(eq + 1));
        const qsizetype colon = headerColon(word);
        if (colon > 0) {
            const QString name = word.left(colon).trimmed();
            const QString value = word.mid(colon + 1).trimmed();
            const qsizetype space = value.indexOf(QLatin1Char(' '));
            const bool schemed = space > 0 && isAuthScheme(value.left(space));
            if (value.isEmpty() && isSecretName(name)) {
                m_secretNext = true;
                return word;
            }
            if (!value.isEmpty() && (isSecretName(name) || schemed))
                return word.left(colon + 1) + QLatin1Char(' ') + maskedHeaderValue(value);
        }
        if (isHeaderFlag(word)) {
            m_headerNext = true;
            return word;
        }
        if (word.startsWith(QLatin1Char('-')) && isSecretName(word)) {
            m_secretNext = true;
            return word;
        }
        if (isAuthScheme(word)) {
            m_secretNext = true;
            return word;
        }
        const qsizetype space = word.indexOf(QLatin1Char(' '));
        if (space > 0 && isAuthScheme(word.left(space)))
            return maskedHeaderValue(word);
        if (looksLikeToken(word))
            return maskShown;
        return word;
    }
public:
    void reset() { m_secretNext = m_headerNext = false; }

private:
    // The argument after a header flag: "Name: value" with its value hidden; a value of its
    // own hidden whole; "Name:" alone leaves the next word to hide.
    QString headerArgument(const QString &word)
    {
        const qsizetype colon = word.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return maskShown;
        const QString value = word.mid(colon + 1);
        if (value.trimmed().isEmpty()) {
            m_secretNext = true;
            return word;
        }
        return word.left(colon + 1) + QLatin1Char(' ') + maskedHeaderValue(value);
    }

    bool m_secretNext = false;
    bool m_headerNext = false;
};

}

bool isSecretName(const QString &name)
{
    // "pass" alone or before a non-letter (DB_PASS), never inside passthrough or bypass
    // words; "auth" but not "author"; "pwd" and "sig" (a signed address's) as words of their own.
    static const QRegularExpression secret(
        QStringLiteral("key|token|secret|passw|(?<![a-z])pass(?![a-z])|(?<![a-z])pwd(?![a-z])|auth(?!or)|credential|cookie|"
                       "bearer|signature|(?<![a-z])sig(?![a-z])"),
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
    WordMasker masker;
    QStringList out;
    out.reserve(words.size());
    for (const QString &word : words)
        out << masker.next(word);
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
    // The shown line is made of the masked arguments: split at spaces, an argument such as
    // "Authorization: Bearer x" would lose what it belongs to.
    if (server.url)
        out.how = maskedAddress(server.how);
    else if (!words.isEmpty())
        out.how = hidden.join(QLatin1Char(' '));
    else
        out.how = maskedLine(server.how);
    return out;
}

QString maskedConfigText(const QString &text)
{
    // "name": "value" in JSON and name = "value" or 'value' in TOML: a secret name's value
    // goes whole; any other value is masked as a line of words.
    static const QRegularExpression member(
        QStringLiteral(R"re((["']?)([A-Za-z0-9_.\-]*)\1(\s*[:=]\s*)(?:"((?:[^"\\\n]|\\.)*)"|'([^'\n]*)'))re"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = member.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int group = m.capturedStart(4) >= 0 ? 4 : 5;
        const QString value = m.captured(group);
        const QString shown = isSecretName(m.captured(2)) && !value.isEmpty() ? maskShown : maskedLine(value);
        out += text.mid(last, m.capturedStart(group) - last) + shown;
        last = m.capturedEnd(group);
    }
    out += text.mid(last);
    // The strings of an array are one command line: a secret flag or a header flag masks
    // the string after it. Strings apart from each other start anew.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)"|'([^'\n]*)')re"));
    static const QRegularExpression separator(QStringLiteral(R"re(^\s*,\s*$)re"));
    QString result;
    last = 0;
    qsizetype previousEnd = 0;
    WordMasker masker;
    it = literal.globalMatch(out);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int group = m.capturedStart(1) >= 0 ? 1 : 2;
        if (!separator.match(out.mid(previousEnd, m.capturedStart() - previousEnd)).hasMatch())
            masker.reset();
        result += out.mid(last, m.capturedStart(group) - last) + masker.next(m.captured(group));
        last = m.capturedEnd(group);
        previousEnd = m.capturedEnd();
    }
    result += out.mid(last);
    return result;
}

bool holdsSecret(const QString &text) { return maskedConfigText(text) != text; }

namespace {

// JSON inside one argument: its members masked as a configuration's are; members whose
// quotes are escaped (the argument as a JSON file holds it) by the name's rule alone.
QString maskedJsonInside(const QString &word)
{
    const QString plain = maskedConfigText(word);
    static const QRegularExpression escaped(
        QStringLiteral(R"re(\\"([A-Za-z0-9_.\-]*)\\"(\s*:\s*)\\"((?:[^"\\]|\\[^"])*)\\")re"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = escaped.globalMatch(plain);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!isSecretName(m.captured(1)) || m.captured(3).isEmpty())
            continue;
        out += plain.mid(last, m.capturedStart(3) - last) + maskShown;
        last = m.capturedEnd(3);
    }
    out += plain.mid(last);
    return out;
}

}

}
