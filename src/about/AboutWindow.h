#pragma once

#include "app/WindowRequests.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// The About window's shared state: the section shown, the open guide topic, the guide's
// search words and the rating of the star card. One instance for the whole run, so the
// menu commands, the Settings window's About page and the window itself steer the same
// state; nothing of it is stored. Main thread only.

enum class AboutSection { about, whatsNew, guide, shortcuts };
enum class ShowMe { downloads, newWorkspace, smartClean, bookmarks, dropShelf };
enum class RatingMood { unrated, high, low };

class AboutWindow : public QObject {
    Q_OBJECT
public:
    static AboutWindow &shared();
    explicit AboutWindow(QObject *parent = nullptr);

    AboutSection section() const { return m_section; }
    std::optional<QString> topic() const { return m_topic; }
    QString query() const { return m_query; }
    int stars() const { return m_stars; }

    // Picks a section and closes any open guide topic; the window is opened by the caller.
    void show(AboutSection section);
    void setTopic(const std::optional<QString> &topic);
    void setQuery(const QString &query);
    void setStars(int stars);

Q_SIGNALS:
    void sectionChanged();
    void topicChanged();
    void queryChanged();
    void starsChanged();

private:
    AboutSection m_section = AboutSection::about;
    std::optional<QString> m_topic;
    QString m_query;
    int m_stars = 0;
};

namespace AboutTexts {

QList<AboutSection> sections();
QString title(AboutSection section);
QString symbol(AboutSection section);
quint32 colour(AboutSection section);
std::optional<AboutSection> sectionFromRaw(const QString &raw);
QString rawValue(AboutSection section);

QString title(ShowMe action);
// The request a Show Me hands the browser window; none for the drop shelf, which opens itself.
std::optional<WindowRequest> request(ShowMe action, const QString &downloadsFolder);

RatingMood mood(int stars);
QString title(RatingMood mood);
QString line(RatingMood mood);
QString smallPrint(RatingMood mood);

// The program's version ("1.0" when none is known).
QString appVersionText();
// "Stars: ★★★★☆ (4 of 5)", the count clamped to 0…5.
QString starsLine(int stars);
QString reviewMailSubject(int stars);
QString fixMailSubject(int stars);
QUrl reviewMailUrl(int stars, const QString &address);
QUrl fixMailUrl(int stars, const QString &address, const QString &versionLine);
QString reviewPostText(int stars);
QUrl reviewPostUrl(int stars);
QString webSite();
QString makerName();

}
