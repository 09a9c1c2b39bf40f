/*
 * Holds the pieces the phone page is put together from: its translated texts, label styles, the
 * filter chips and the dialog that shows one item large. Texts go through a single translation
 * context, and counted ones are built on top of that. A chip measures and paints itself, so its
 * size and its drawing share the same distances. The dialog asks the browser for a picture, shows
 * a spinner while there is none, and asks again when the browser signals that the picture is
 * ready.
 */
#include "tools/phone/views/PhonePageParts.h"

#include "browser/views/ListRows.h"
#include "browser/views/Spinner.h"
#include "platform/Counts.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "tools/phone/IPhoneBrowser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace PhonePage {

// The context is "IPhoneView" whichever class asks, so translations for the chips and the look
// belong there too. A text without a translation comes back as it was given.
QString text(const char *source)
{
    return QCoreApplication::translate("IPhoneView", source);
}

QString countText(qint64 n, const char *one, const char *many)
{
    return Counts::text(n, text(one), text(many));
}

// The path should have no slash at its end, except for home: "/home/a/Pictures" gives "Pictures",
// but "/home/a/Pictures/" would give an empty title, since fileName returns what follows the last
// slash.
QString folderTitle(const QString &path)
{
    const QString home = QDir::homePath();
    if (QDir::cleanPath(path) == home)
        return QDir(home).dirName();
    return QFileInfo(path).fileName();
}

// The text colour at 62% opacity instead of a fixed grey, so it suits light and dark palettes
// alike.
QColor secondaryColour(const QWidget *widget)
{
    QColor colour = widget->palette().color(QPalette::Text);
    colour.setAlphaF(0.62);
    return colour;
}

QLabel *textLabel(QWidget *parent, double points, QFont::Weight weight, bool secondary)
{
    auto *label = new QLabel(parent);
    label->setFont(themedFont(points, weight));
    if (secondary) {
        QPalette palette = label->palette();
        // A QLabel draws its text in the WindowText role, so that is the one to replace, although
        // the colour is derived from Text.
        palette.setColor(QPalette::WindowText, secondaryColour(label));
        label->setPalette(palette);
    }
    return label;
}

// Tab focus alone means that a click on a chip switches it without taking the keyboard's focus.
Chip::Chip(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setFocusPolicy(Qt::TabFocus);
}

// rebuildList calls this for its chips each time, so an unchanged count returns early. A new one
// can be wider, hence the new layout as well as the repaint.
void Chip::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    updateGeometry();
    update();
}

// Within Chip this name hides PhonePage::countText, and text() is the button's own title, not the
// translating function. The locale groups the digits: 1234 reads "1,234" in US English.
QString Chip::countText() const
{
    return QLocale().toString(m_count);
}

// Measured in the demi-bold font even when unchecked, so checking a chip does not make it wider
// and push its neighbours. A title of 40 pixels and a count of 20 give 10 + 40 + 5 + 20 + 10 = 85.
QSize Chip::sizeHint() const
{
    const QFontMetrics title(themedFont(12.5, QFont::DemiBold)), count(themedFont(11.5));
    return {10 + title.horizontalAdvance(text()) + 5 + count.horizontalAdvance(countText()) + 10,
            4 + std::max(title.height(), count.height()) + 4};
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = ThemePalette::current().accent.color();
    const QColor primary = palette().color(QPalette::Text);
    // Moved in by half a pixel, so that the one-pixel border falls on whole pixels and stays
    // sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = isChecked() ? accent : primary;
    fill.setAlphaF(isChecked() ? 0.18 : 0.06);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    if (isChecked()) {
        QColor border = accent;
        border.setAlphaF(0.6);
        painter.setPen(QPen(border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
    const QFont titleFont = themedFont(12.5, isChecked() ? QFont::DemiBold : QFont::Medium);
    const QFontMetrics metrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(primary);
    painter.drawText(QRect(10, 0, metrics.horizontalAdvance(text()) + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    QColor countColour = isChecked() ? accent : primary;
    if (!isChecked())
        countColour.setAlphaF(0.45);
    painter.setFont(themedFont(11.5));
    painter.setPen(countColour);
    // The 10 and 5 are the distances in sizeHint and must change with them. The rectangle may
    // reach past the chip, as the text is aligned left and the widget clips it.
    painter.drawText(QRect(10 + metrics.horizontalAdvance(text()) + 5, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                     countText());
    if (hasFocus()) {
        painter.setPen(QPen(accent, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), box.height() / 2 - 1, box.height() / 2 - 1);
    }
}

// Keeps the browser by reference, so the browser must outlive the dialog.
Look::Look(IPhoneBrowser &browser, const QString &phone, const PhoneItem &item, QWidget *parent)
    : QDialog(parent)
    , m_browser(browser)
    , m_phone(phone)
    , m_item(item)
{
    setWindowTitle(item.name);
    setAccessibleName(item.name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    m_frame = new QStackedWidget(this);
    m_frame->setFixedSize(560, 560);
    auto *waiting = new QWidget(m_frame);
    auto *waitingLayout = new QVBoxLayout(waiting);
    auto *spinner = new Spinner(waiting, 24, 2.5);
    spinner->setFixedSize(32, 32);
    spinner->setAccessibleName(text("Loading"));
    waitingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_picture = new QLabel(m_frame);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setAccessibleName(item.name);
    // The order sets the page numbers: 0 is the spinner, shown first, and 1 the picture, which
    // load switches to.
    m_frame->addWidget(waiting);
    m_frame->addWidget(m_picture);
    layout->addWidget(m_frame, 0, Qt::AlignCenter);
    auto *row = new QHBoxLayout;
    auto *name = textLabel(this, 13, QFont::DemiBold, false);
    name->setText(item.name);
    auto *date = textLabel(this, 12, QFont::Normal, true);
    date->setText(ListRows::listDateText(item.date));
    auto *close = new QPushButton(text("Close"), this);
    close->setAccessibleName(close->text());
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject); // Escape too
    row->addWidget(name);
    row->addWidget(date);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    // Connected before the first load, so a picture that becomes ready from then on is not missed.
    // The signal also comes for other items and sizes, which the test leaves out.
    connect(&m_browser, &IPhoneBrowser::pictureReady, this, [this](const QString &id, int pixels) {
        if (id == m_item.id && pixels == IPhoneBrowser::kLookPixels)
            load(false);
    });
    load(true); // a look opened asks again for a picture that gave nothing before
}

void Look::load(bool anew)
{
    const QImage image = m_browser.picture(m_phone, m_item, IPhoneBrowser::kLookPixels, anew);
    if (image.isNull())
        return; // the spinner stays until the picture comes or the look is closed
    const qreal ratio = devicePixelRatioF();
    // Scaled to the screen's real pixels: at a ratio of 2 the picture may fill 1120 by 1120, and
    // the ratio set on the pixmap shows it at 560 again, but sharp. A picture of 4000 by 3000
    // becomes 560 by 420 at a ratio of 1.
    QPixmap pixmap = QPixmap::fromImage(image.scaled(QSize(560, 560) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_picture->setPixmap(pixmap);
    m_frame->setCurrentIndex(1);
}

}
