/*
 * Builds a centred page that says why Downloads cannot be opened, with buttons that act on the
 * pane and the settings. The constructor picks the wording, the buttons and the default one from
 * the reason it is given, and does so once. Choosing a folder and going back to the standard one
 * follow the same order: the setting is written first, then the pane navigates. The pane is held
 * weakly, so each use checks that it still exists.
 */
#include "browser/views/DownloadsMissingView.h"

#include "browser/model/DirectoryModel.h"
#include "browser/model/ViewChoices.h"
#include "browser/views/ViewLook.h"
#include "platform/Listing.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>

namespace {

// Free functions have no tr(), so the class name is passed as the context and these texts are
// looked up with the class's own.
QString missingTr(const char *text)
{
    return QCoreApplication::translate("DownloadsMissingView", text);
}

// With a home of /home/ann, /home/ann/Downloads becomes ~/Downloads. The slash in the test keeps
// /home/anna/x whole, and mid() starts at that slash so it stays in the result.
QString homeAbbreviated(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + u'/'))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

}

// Returned by reference so that a caller can assign to it. It starts out empty, and chooseFolder()
// then uses the system's folder dialog.
DownloadsMissingView::FolderPicker &DownloadsMissingView::picker()
{
    static FolderPicker pick;
    return pick;
}

DownloadsMissingView::DownloadsMissingView(DirectoryModel *pane, const QString &reason, AppSettings &settings,
                                           QWidget *parent)
    : QWidget(parent), m_pane(pane), m_settings(settings)
{
    setObjectName(QStringLiteral("downloadsMissing"));
    const ViewLook look = ViewLook::current(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(14);
    layout->addStretch(1);
    auto *icon = new QLabel(this);
    icon->setPixmap(Symbols::pixmap(QStringLiteral("arrow.down.circle.dotted"), 40, look.secondary, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    icon->setContentsMargins(0, 0, 0, 4);
    icon->setAccessibleName(missingTr("Downloads folder missing"));
    layout->addWidget(icon);
    auto *title = new QLabel(missingTr("Quendo can't open your Downloads folder"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(ViewLook::font(17, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    layout->addWidget(title);
    // Nothing there: whether a folder ever was is not known, so it is not said.
    const bool absent = reason == Listing::errorText(ENOENT);
    const QString place = homeAbbreviated(ViewChoices::downloadsInUse());
    // The second text fills both places with one arg() call: a folder name that itself holds “%2”
    // is then not filled in with the reason, as it would be by two calls in a row.
    auto *text = new QLabel(absent ? missingTr("There is no folder at “%1”. Create it, or if your downloads go to another "
                                               "folder, choose it, and Quendo will use it as Downloads.")
                                         .arg(place)
                                   : missingTr("It looked in “%1”: %2 If your downloads go to another folder, choose it, "
                                               "and Quendo will use it as Downloads.")
                                         .arg(place, reason),
                            this);
    text->setObjectName(QStringLiteral("description"));
    // The text holds a path and a reason; without this, a label guesses the format and could read
    // angle brackets in a folder name as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setMaximumWidth(460);
    QPalette colours = text->palette();
    colours.setColor(QPalette::WindowText, look.secondary);
    text->setPalette(colours);
    auto *textRow = new QHBoxLayout;
    textRow->addStretch(1);
    // With a stretch of 100 against 1 on each side the text takes nearly all the width until it
    // reaches its 460 maximum; beyond that the two sides share the rest and keep it centred.
    textRow->addWidget(text, 100);
    textRow->addStretch(1);
    layout->addLayout(textRow);

    layout->addSpacing(4);
    auto *first = new QHBoxLayout;
    first->setSpacing(10);
    first->addStretch(1);
    QPushButton *create = nullptr;
    // Any reason other than the ENOENT text, such as a denied permission, leaves create null; the
    // choose button is then the default and takes the focus.
    if (absent) {
        create = new QPushButton(missingTr("Create Downloads Folder"), this);
        create->setObjectName(QStringLiteral("createDownloads"));
        create->setDefault(true);
        // The folder is asked for at the click, not when the page is built, so a setting changed
        // in between is followed.
        connect(create, &QPushButton::clicked, this, [this] {
            if (m_pane)
                m_pane->actions().createFolderAndOpen(ViewChoices::downloadsInUse());
        });
        first->addWidget(create);
    }
    auto *choose = new QPushButton(missingTr("Choose Downloads Folder…"), this);
    choose->setObjectName(QStringLiteral("chooseDownloads"));
    choose->setDefault(!absent);
    // After the click: the picker is modal.
    connect(choose, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { chooseFolder(); }); });
    first->addWidget(choose);
    first->addStretch(1);
    // The page takes the keyboard through its default button: Return or Space presses it.
    setFocusProxy(create ? create : choose);
    layout->addLayout(first);
    auto *more = new QHBoxLayout;
    more->setSpacing(10);
    more->addStretch(1);
    // Without a stored folder the standard one is already in use, so there is nothing to go back
    // to.
    if (m_settings.downloadsFolder()) {
        auto *standard = new QPushButton(missingTr("Use the computer's Downloads"), this);
        standard->setObjectName(QStringLiteral("standardDownloads"));
        // The work waits until the click has been fully handled. With the page as the timer's
        // context, the call is dropped if the page is deleted first.
        connect(standard, &QPushButton::clicked, this,
                [this] { QTimer::singleShot(0, this, [this] { useStandardDownloads(); }); });
        more->addWidget(standard);
    }
    auto *again = new QPushButton(missingTr("Try Again"), this);
    again->setObjectName(QStringLiteral("tryAgain"));
    connect(again, &QPushButton::clicked, this, [this] {
        if (m_pane)
            m_pane->reload(false);
    });
    more->addWidget(again);
    more->addStretch(1);
    layout->addLayout(more);
    layout->addStretch(1);
}

bool DownloadsMissingView::chooseFolder()
{
    // The picker starts in the parent, since the folder itself could not be opened: for
    // /home/ann/Downloads it starts in /home/ann.
    const QString start = QFileInfo(ViewChoices::downloadsInUse()).absolutePath();
    const QString picked = picker() ? picker()(window(), start)
                                    : QFileDialog::getExistingDirectory(
                                          window(), missingTr("Choose the folder where your downloads go. Quendo will use it as Downloads."),
                                          start);
    if (picked.isEmpty())
        return false;
    // From here on the accepted path is used, not the picked one, for both the setting and the
    // navigation.
    const std::optional<QString> resolved = ViewChoices::acceptedDownloadsFolder(picked);
    if (!resolved) {
        auto *refused = new QMessageBox(QMessageBox::Warning, QString(),
                                        missingTr("“%1” can't be your Downloads folder").arg(homeAbbreviated(picked)),
                                        QMessageBox::Ok, window());
        refused->setObjectName(QStringLiteral("downloadsRefused"));
        refused->setInformativeText(missingTr("Quendo treats what's in Downloads as downloads: Free Up Space suggests "
                                              "old ones to clear. Choose the folder your downloads go to."));
        refused->setAttribute(Qt::WA_DeleteOnClose);
        // open() does not wait, so false is returned while the message is still showing; the
        // message deletes itself when closed.
        refused->open();
        return false;
    }
    m_settings.setDownloadsFolder(QUrl::fromLocalFile(*resolved));
    if (m_pane)
        m_pane->navigate(*resolved);
    return true;
}

void DownloadsMissingView::useStandardDownloads()
{
    // Cleared before downloadsInUse() is asked below; asked earlier, it would still name the
    // folder being given up.
    m_settings.setDownloadsFolder(std::nullopt);
    if (m_pane)
        m_pane->navigate(ViewChoices::downloadsInUse());
}
