/*
 * Lays out the placeholder of a widget that has no folder to show, and opens the dialog in which
 * one is chosen. The two halves do not call each other: the button runs the `pick` callback given
 * to the constructor, and openWidgetFolderPanel() hands the path to a callback of its own, so the
 * caller joins them. The wording is settled at construction from the two flags and is not changed
 * here afterwards.
 */
#include "home/views/WidgetPickFolder.h"

#include "browser/views/ViewLook.h"
#include "home/HomeWidgets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WidgetPickFolder::WidgetPickFolder(bool photoFrame, bool gone, std::function<void()> pick, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("widgetPickFolder"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    // A Photo Frame gets an inner margin of 15 along with its title; otherwise the content sits
    // flush with the widget's edges.
    const int padding = photoFrame ? 15 : 0;
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    const ViewLook look = ViewLook::current(this);
    if (photoFrame) {
        auto *title = new QLabel(HomeWidgetKinds::title(HomeWidgetKind::photoFrame).toUpper(), this);
        title->setObjectName(QStringLiteral("widgetPickTitle"));
        QFont font = ViewLook::font(10.5, QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        title->setFont(font);
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, QColor(229, 143, 176));
        title->setPalette(palette);
        layout->addWidget(title);
    }
    m_message = new QLabel(message(photoFrame, gone), this);
    m_message->setObjectName(QStringLiteral("widgetPickMessage"));
    m_message->setWordWrap(true);
    m_message->setFont(ViewLook::font(12));
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, look.secondary);
    m_message->setPalette(palette);
    layout->addWidget(m_message);
    m_button = new QPushButton(tr("Pick a Folder…"), this);
    m_button->setObjectName(QStringLiteral("widgetPickButton"));
    m_button->setAccessibleName(tr("Pick a Folder…"));
    m_button->setFont(ViewLook::font(11));
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The callback is held by copy for the life of the button. An empty one is allowed, and a
    // click then does nothing; calling it unchecked would throw.
    connect(m_button, &QPushButton::clicked, this, [pick] {
        if (pick)
            pick();
    });
    // Together with the fixed size policy, this keeps the button at its own size instead of
    // stretching it across the card.
    layout->addWidget(m_button, 0, Qt::AlignLeft);
    layout->addStretch(1);
    setAccessibleName(m_message->text());
}

// A missing folder outranks the kind of widget: message(true, true) says the folder can't be
// found, not how to pick pictures.
QString WidgetPickFolder::message(bool photoFrame, bool gone)
{
    if (gone)
        return tr("The folder can't be found.");
    if (photoFrame)
        return tr("Pick a folder of pictures. Each day shows another.");
    return tr("Pick a folder to see its newest files here.");
}

QString WidgetPickFolder::messageText() const
{
    return m_message->text();
}

void openWidgetFolderPanel(std::function<void(const QString &)> chosen)
{
    // A panel of its own, not a sheet over the window.
    auto *dialog = new QFileDialog(nullptr, QString(), QDir::homePath());
    dialog->setObjectName(QStringLiteral("widgetFolderDialog"));
    // The dialog has no parent to delete it, so it deletes itself when closed, confirmed or
    // cancelled. It lives on the heap because open() returns while it is still on screen.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, QCoreApplication::translate("WidgetPickFolder", "Pick"));
    // Cancelling does not emit fileSelected, so `chosen` is then not called. cleanPath() evens out
    // the path: "/home/me/Pictures/" arrives as "/home/me/Pictures".
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen](const QString &path) {
        if (!path.isEmpty() && chosen)
            chosen(QDir::cleanPath(path));
    });
    dialog->open();
}
