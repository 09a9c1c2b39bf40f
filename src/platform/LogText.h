#pragma once

#include <QString>
#include <QStringView>

// Texts that came from outside (arguments, links, file contents, file names) on their way
// into the log: cut to a few hundred characters and with control characters written as
// escapes, so a sender can neither flood the log nor forge a line of it.
namespace LogText {

constexpr qsizetype kLimit = 300;

QString cut(QStringView text, qsizetype limit = kLimit);
inline QString cut(const QString &text, qsizetype limit = kLimit)
{
    return cut(QStringView(text), limit);
}
// `errno` as words ("No such file or directory"), for saying why something failed.
QString reason(int error);

}
