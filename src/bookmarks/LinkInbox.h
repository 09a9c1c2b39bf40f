#pragma once

#include "bookmarks/Bookmark.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class Bookmarks;

// Which web links an input from outside the window holds: the hand-off URL, a copied
// clipboard, one word of text, and the links of one delivery. Pure functions.
namespace LinkIntake {

enum class Source : quint8 { selection = 0, copied = 1 };

// At most this many links are taken from one delivery.
constexpr int kMaxLinks = 20;

const QStringList &fileExtensions();
std::optional<QUrl> copiedLink(const std::optional<QString> &text, const QList<QUrl> &urls, bool holdsFiles);
std::optional<QUrl> linkFromText(const QString &text);
QList<QUrl> webLinks(const QStringList &texts, const QList<QUrl> &urls);

// Whether links may come in now. The welcome flow installs its rule (welcome finished, no
// access check pending); a program without a welcome flow takes links at once.
std::function<bool()> &welcomeGate();
// Hears of links dropped because the gate was shut (the welcome window comes forward).
std::function<void()> &whenShut();
// The one entry of every road: takes the links in only while the gate is open; otherwise
// they are dropped (logged).
void receive(const QStringList &texts, const QList<QUrl> &urls, Source source);

}

// The link inbox: saves what arrives as bookmarks and publishes one delivery per arrival,
// which the link notice shows. Main thread.
class LinkInbox : public QObject {
    Q_OBJECT
public:
    struct Delivery {
        QUuid id;
        QList<QUuid> links;
        qint64 newCount = 0;
        std::optional<QUuid> movedTo;
        QHash<QUuid, QList<QUuid>> before;
        LinkIntake::Source source = LinkIntake::Source::selection;
        bool operator==(const Delivery &) const = default;
    };

    static LinkInbox &shared();
    explicit LinkInbox(Bookmarks &bookmarks, QObject *parent = nullptr);

    Bookmarks &bookmarks() { return m_bookmarks; }
    const std::optional<Delivery> &delivery() const { return m_delivery; }
    void setDelivery(const std::optional<Delivery> &delivery);

    // Called with every new delivery, right after it is stored.
    std::function<void(const Delivery &)> show;

    Delivery take(const QStringList &texts, const QList<QUrl> &urls, LinkIntake::Source source, const QDateTime &date);
    void move(const QUuid &collection);

    QString firstLine() const;
    QString secondLine() const;
    static QString firstLineText(qint64 count, qint64 newCount, const std::optional<QString> &collectionName,
                                 LinkIntake::Source source);
    static QString secondLineText(const QList<std::pair<QString, QString>> &pairs, LinkIntake::Source source);

Q_SIGNALS:
    void deliveryChanged();

private:
    Bookmarks &m_bookmarks;
    std::optional<Delivery> m_delivery;
};
