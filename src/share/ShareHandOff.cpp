#include "ShareHandOff.h"

#include "platform/InstanceSocket.h"
#include "platform/WebLink.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ShareHandOff {

namespace {

// The lines of standard input, one at a time, within the bounds: a line longer than
// kMaxLinkBytes is passed over without being kept, and reading stops at kMaxInputBytes.
class InputLines {
public:
    explicit InputLines(QIODevice *input) : m_input(input) {}

    // The next line; none at the end of the input or of what may be read.
    std::optional<QByteArray> next()
    {
        for (;;) {
            const qsizetype end = m_buffer.indexOf('\n', m_scanned);
            if (end >= 0) {
                QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                m_scanned = 0;
                if (m_skipping) {
                    m_skipping = false;
                    continue;
                }
                return line;
            }
            m_scanned = m_buffer.size();
            if (m_buffer.size() > kMaxLinkBytes) {
                // Too long for a link: what follows up to its end is read and let go.
                if (!m_skipping)
                    ++m_longLines;
                m_skipping = true;
                m_buffer.clear();
                m_scanned = 0;
            }
            if (!fill()) {
                if (m_buffer.isEmpty() || m_skipping)
                    return std::nullopt;
                QByteArray last = std::exchange(m_buffer, {});
                m_scanned = 0;
                return last;
            }
        }
    }
    bool wasCut() const { return m_cut; }
    int longLines() const { return m_longLines; }

private:
    bool fill()
    {
        if (!m_input || m_ended)
            return false;
        if (m_read >= kMaxInputBytes) {
            m_cut = true; // never waits for more to tell
            m_ended = true;
            return false;
        }
        char chunk[64 * 1024];
        const qint64 wanted = std::min<qint64>(sizeof chunk, kMaxInputBytes - m_read);
        const qint64 count = m_input->read(chunk, wanted);
        if (count <= 0) {
            m_ended = true;
            return false;
        }
        m_read += count;
        m_buffer.append(chunk, qsizetype(count));
        return true;
    }

    QIODevice *m_input;
    QByteArray m_buffer;
    qsizetype m_scanned = 0;
    qint64 m_read = 0;
    bool m_skipping = false;
    bool m_ended = false;
    bool m_cut = false;
    int m_longLines = 0;
};

// Walks the items in order, standard input's lines in place of "-" (read once), until
// `visit` says false; gives the notes on what was left out.
QStringList eachItem(const QList<QByteArray> &arguments, QIODevice *input, const std::function<bool(const QString &)> &visit)
{
    InputLines lines(input);
    bool inputRead = false;
    int longArguments = 0;
    const auto notes = [&] {
        QStringList said;
        if (lines.wasCut())
            said << QStringLiteral("stopped reading standard input after %1 MB").arg(kMaxInputBytes / (1024 * 1024));
        if (const int passed = lines.longLines() + longArguments)
            said << QStringLiteral("passed over %1 longer than a link Quendo takes (%2 KB)")
                        .arg(passed == 1 ? QStringLiteral("an item") : QStringLiteral("%1 items").arg(passed))
                        .arg(kMaxLinkBytes / 1024);
        return said;
    };
    for (const QByteArray &argument : arguments) {
        if (argument != "-") {
            if (argument.size() > kMaxLinkBytes) {
                ++longArguments;
                continue;
            }
            if (!visit(textOfBytes(argument)))
                return notes();
            continue;
        }
        if (inputRead)
            continue; // read once: its lines were all looked at
        inputRead = true;
        while (const std::optional<QByteArray> line = lines.next())
            if (!visit(textOfBytes(*line)))
                return notes();
    }
    return notes();
}

}

bool isLink(const QString &item)
{
    return WebLink::fromText(item).has_value();
}

std::optional<QString> firstLink(const QStringList &items)
{
    for (const QString &item : items) {
        if (isLink(item))
            return item.trimmed();
    }
    return std::nullopt;
}

QUrl handOffUrl(const QString &link)
{
    return WebLink::saveAddress(link);
}

QString textOfBytes(const QByteArray &bytes)
{
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = whole.decode(bytes);
    if (!whole.hasError())
        return text;
    // Sequence by sequence: what the decoder takes stays, each byte it refuses is escaped.
    text.clear();
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned char lead = at[i];
        const qsizetype length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                                 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (length > 0 && i + length <= size) {
            QStringDecoder one(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString piece = one.decode(QByteArrayView(bytes).sliced(i, length));
            if (!one.hasError()) {
                text += piece;
                i += length;
                continue;
            }
        }
        text += QLatin1Char('%') + QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        ++i;
    }
    return text;
}

Found findLink(const QList<QByteArray> &arguments, QIODevice *input)
{
    Found found;
    found.notes = eachItem(arguments, input, [&](const QString &item) {
        if (!isLink(item))
            return true;
        found.link = item.trimmed();
        return false;
    });
    return found;
}

QStringList sharedItems(const QStringList &arguments, QIODevice *input)
{
    QList<QByteArray> bytes;
    for (const QString &argument : arguments)
        bytes << argument.toUtf8();
    QStringList items;
    eachItem(bytes, input, [&](const QString &item) {
        items << item;
        return true;
    });
    return items;
}

namespace {

// Asks `opener` to open `url`: its exit status, or 3 and 4 with a message when it could not
// start or stopped abnormally. A plain spawn and wait: the opener's own start is most of the
// hand-off, and a process object would add its pipes and its watcher to it.
int openWith(const QString &opener, const QByteArray &url, QTextStream &errors)
{
    const QByteArray program = QFile::encodeName(opener);
    char *const arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>(url.constData()), nullptr};
    // Standard input is the hand-off's own (it may have been read for the link): the opener
    // gets none, and the standard output and errors are shared with it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = -1;
    const int failed = posix_spawn(&child, program.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        errors << "quendo-share: could not start " << opener << ": " << QString::fromLocal8Bit(std::strerror(failed))
               << '\n';
        errors.flush();
        return 3;
    }
    int status = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0 || !WIFEXITED(status)) {
        errors << "quendo-share: " << opener << " stopped abnormally\n";
        errors.flush();
        return 4;
    }
    return WEXITSTATUS(status);
}

}

QUrl emptyHandOffUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("quendo"));
    url.setHost(QStringLiteral("save"));
    return url;
}

bool asksForHelp(const QList<QByteArray> &arguments)
{
    return !arguments.isEmpty() && (arguments.first() == "--help" || arguments.first() == "-h");
}

QString usage()
{
    return QStringLiteral(
        "Usage: quendo-share ITEM...\n"
        "       quendo-share -            (the items are the lines of standard input)\n"
        "\n"
        "Hands the first http or https link among the items to Quendo, which saves it in\n"
        "Bookmarks (Quendo starts if it is not running). Other items are passed over.\n"
        "The link goes as quendo://save?url=LINK through the desktop's opener (xdg-open);\n"
        "a link too long for a command line goes to the running Quendo directly.\n"
        "\n"
        "Exit status: the opener's (0 when it opened the link); 1 when no item is a link\n"
        "(Quendo is still opened, and says there was nothing to save); 2 when a link too\n"
        "long for a command line found no running Quendo; 3 when the opener could not\n"
        "start; 4 when it stopped abnormally. With no ITEM at all it prints this and\n"
        "exits with 1.\n");
}

int run(const QList<QByteArray> &arguments, QIODevice *input, QTextStream &errors, const QString &opener,
        const QString &instanceFolder)
{
    const Found found = findLink(arguments, input);
    if (!found.link) {
        for (const QString &note : found.notes)
            errors << "quendo-share: " << note << '\n';
        errors << "quendo-share: no http or https link to hand over; Quendo is told there is nothing to save\n";
        errors.flush();
        const int opened = openWith(opener, emptyHandOffUrl().toEncoded(), errors);
        return opened == 0 ? 1 : opened;
    }
    const QByteArray url = handOffUrl(*found.link).toEncoded();
    if (url.size() > kMaxArgumentBytes) {
        // Too long for one argument of a command line: straight to the running program.
        const InstanceSocket::HandOff handed =
            InstanceSocket::handOff(InstanceSocket::folderFor(instanceFolder), {QString::fromLatin1(url)});
        if (handed.taken)
            return 0;
        errors << "quendo-share: the link is " << (found.link->size() + 1023) / 1024
               << " KB long, too long for a command line, so only a running Quendo can take it, and none did ("
               << handed.error << "). Start Quendo and share the link again.\n";
        errors.flush();
        return 2;
    }
    return openWith(opener, url, errors);
}

int run(const QStringList &arguments, QIODevice *input, QTextStream &errors, const QString &opener,
        const QString &instanceFolder)
{
    QList<QByteArray> bytes;
    for (const QString &argument : arguments)
        bytes << argument.toUtf8();
    return run(bytes, input, errors, opener, instanceFolder);
}

}
