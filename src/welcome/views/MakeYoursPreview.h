#pragma once

#include <QPixmap>
#include <QWidget>

class AppSettings;
class SidebarComputerFacts;

// The small drawn window beside Make it yours' controls: a sidebar, a toolbar and six
// made-up folders as icons, a list or columns, in the folder look and colours picked. It
// follows the settings at once, takes no clicks and is one picture for accessibility.
class MakeYoursPreview : public QWidget {
    Q_OBJECT
public:
    MakeYoursPreview(AppSettings &settings, SidebarComputerFacts &facts, QWidget *parent = nullptr);

    // The folder content's identity: the look's stored name, a hyphen and the folder colour
    // in decimal, or "none" when no colour is picked (so black, 0, is a colour of its own).
    QString identity() const;
    // How often the folder content was drawn anew (a new identity, mode or size).
    int contentBuilds() const { return m_builds; }

    struct Folder {
        const char *name;
        qint64 size;
        const char *symbol;
        int items;
    };
    // The made-up top-level folders, built once; the motion demo shows them too.
    static const QList<Folder> &sampleFolders();
    // The picture's toolbar strip in `area`: back and forward, the title (an empty one reads
    // "Documents"), the view modes and this desktop's window buttons.
    static void paintStrip(QPainter &painter, const QRectF &area, const QString &title, const AppSettings &settings,
                           const QWidget *on);
    // Lends the motion demo its top-level folders and this strip (the demo lies below).
    static void lendToMotionDemo();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintSidebar(QPainter &painter, const QRectF &card);
    QPixmap content(const QSize &size);

    AppSettings &m_settings;
    SidebarComputerFacts &m_facts;
    QPixmap m_content;
    QString m_contentKey;
    int m_builds = 0;
};
