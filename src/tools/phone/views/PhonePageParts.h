#pragma once

#include "tools/phone/PhoneLibrary.h"

#include <QDialog>
#include <QFont>
#include <QPushButton>

class IPhoneBrowser;
class QLabel;
class QStackedWidget;

// The small parts of the phone page: its texts, the filter chip and the larger look.
namespace PhonePage {

// A text of the page, in the user's language.
QString text(const char *source);
QString countText(qint64 n, const char *one, const char *many);
// The title of a folder offered by Copy to: its name ("Pictures"), the home by its name.
QString folderTitle(const QString &path);
// The secondary look of texts: the text colour, lighter.
QColor secondaryColour(const QWidget *widget);
QLabel *textLabel(QWidget *parent, double points, QFont::Weight weight, bool secondary);

// A filter chip: its title and count on a capsule, the accent's when picked.
class Chip : public QPushButton {
public:
    Chip(const QString &title, QWidget *parent);
    void setCount(int count);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString countText() const;
    int m_count = 0;
};

// The larger look at one item: its picture in a 560-point frame, its name and date, Close.
class Look : public QDialog {
public:
    Look(IPhoneBrowser &browser, const QString &phone, const PhoneItem &item, QWidget *parent);

private:
    void load(bool anew);

    IPhoneBrowser &m_browser;
    QString m_phone;
    PhoneItem m_item;
    QStackedWidget *m_frame = nullptr;
    QLabel *m_picture = nullptr;
};

}
