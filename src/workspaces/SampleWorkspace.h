#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class AppSettings;
class Workspaces;

// The sample workspace the settings name ("sampleWorkspace"): recognised while the id is
// there, and retired the first time a browser window shows: the id is forgotten, and the
// workspace with its own example links is deleted unless the user added to it. The sample
// folder is never written; its path is only compared against.
namespace SampleWorkspace {

// The saved links of a workspace as retiring reads them, and their removal; the bookmarks
// store fills these in when it exists.
struct Link {
    QUuid id;
    QUrl url;
    int collections = 0;       // how many collections hold it
    QList<QUuid> workspaces;   // the workspaces it is placed in
};
struct Links {
    std::function<QList<Link>(const QUuid &workspace)> inWorkspace;
    // Removes the links with these ids; returns the undo that puts back exactly those
    // links and the collection entries they had (links saved since stay).
    std::function<std::function<void()>(const QList<QUuid> &ids)> remove;
    // The saved-links store of the running program; unset until it exists (no links).
    static Links &shared();
};

// "<data>/Quendo/Sample Workspace".
QString folder();
// The two example links: a neutral placeholder page on the documentation domain, and a
// second placeholder in place of a product site (no company's real address).
QList<QUrl> exampleLinks();
bool isSample(const QUuid &workspace, const AppSettings &settings);
// Retires the sample (see above); nothing when no id is stored.
void remove(AppSettings &settings, Workspaces &store, const Links &links, const QString &sampleFolder);

struct Tip {
    QString title;
    QString text;
};
// The tips of the sample's tips card, in order.
QList<Tip> tips();

}
