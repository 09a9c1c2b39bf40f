#pragma once

#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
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

    // A text the preview drew: the text, what was drawn of it, the room it was given and the
    // size it needs there; `mayElide` for the computer's own name, which the sidebar cuts.
    struct DrawnText {
        QString text;
        QString shown;
        QRectF room;
        QSizeF needed;
        bool mayElide = false;
    };
    // The texts of the last painting, the folder view's among them.
    QList<DrawnText> drawnTexts() const;

    // The drawn window's width at the least; it grows when its texts need more.
    static constexpr int kWindowWidth = 444;

    struct Folder {
        const char *name;
        qint64 size;
        const char *symbol;
        int items;
    };
    // The made-up top-level folders, built once; the motion demo shows them too.
    static const QList<Folder> &sampleFolders();
    // The picture's toolbar strip in `area`: back and forward, the title (an empty one reads
    // defaultTitle()), the view modes and this desktop's window buttons; the title is noted
    // in `noted` when given.
    static void paintStrip(QPainter &painter, const QRectF &area, const QString &title, const AppSettings &settings,
                           const QWidget *on, QList<DrawnText> *noted = nullptr);
    static QString defaultTitle();
    // Lends the motion demo its top-level folders and this strip (the demo lies below).
    static void lendToMotionDemo();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct ListColumns {
        double date = 0, size = 0, kind = 0;
    };
    // The list's date, size and kind columns, each as wide as its widest text.
    ListColumns listColumns() const;
    // The widget's width: the drawn window, as wide as its toolbar and list need, and the
    // shadow's room on each side.
    void fitToText();
    void paintSidebar(QPainter &painter, const QRectF &card);
    QPixmap content(const QSize &size);

    AppSettings &m_settings;
    SidebarComputerFacts &m_facts;
    QPixmap m_content;
    QString m_contentKey;
    QList<DrawnText> m_frameTexts;
    QList<DrawnText> m_contentTexts; // in the folder view's own place
    QPointF m_contentOrigin;
    int m_builds = 0;
};
