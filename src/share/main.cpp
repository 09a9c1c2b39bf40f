// quendo-share: hands a link to Quendo from a script, a terminal or a file manager's custom
// action. Usage: quendo-share ITEM... (an ITEM of "-" reads the items from standard input,
// one a line); quendo-share --help says so. The first http or https link is saved by
// Quendo's Bookmarks.
#include "share/ShareHandOff.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // No application object: nothing here needs one, and making it is a good part of a
    // start that the desktop's opener then adds its own to.
    // The arguments' own bytes: a link that is not UTF-8 keeps them as percent-escapes.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    if (ShareHandOff::asksForHelp(arguments)) {
        QTextStream out(stdout);
        out << ShareHandOff::usage();
        return 0;
    }
    // Nothing at all on the command line: the usage, not a hand-off of nothing.
    if (arguments.isEmpty()) {
        QTextStream errors(stderr);
        errors << ShareHandOff::usage();
        return 1;
    }
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    QTextStream errors(stderr);
    return ShareHandOff::run(arguments, &input, errors);
}
