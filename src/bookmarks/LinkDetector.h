#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Finds web addresses in running text, in one pass: words that begin with "http://" or
// "https://" (any case) and words that begin with "www.", which get "http://" in front.
// Trailing punctuation and a closing bracket without its opening one are not part of the
// address. Only http and https links with a host come out.
namespace LinkDetector {

QList<QUrl> find(const QString &text);

}
