#include "app/window/FileOpening.h"

#include "app/ContentState.h"
#include "app/window/WindowParts.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "platform/Opener.h"
#include "platform/PathText.h"
#include "platform/WorkerPools.h"
#include "settings/AppSettings.h"
#include "settings/MarkdownOpener.h"
#include "settings/views/PlainLabels.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <functional>

namespace {

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("FileOpening", text, comment);
}

bool isMarkdown(const QString &path)
{
    return MarkdownOpener::fileExtensions().contains(QFileInfo(path).suffix().toLower());
}

// A chosen application for the file (a Markdown file's) and the way to try it.
struct Chosen {
    QString application;
    std::function<bool(const QString &path, const QString &application)> openWith;
};

void start(QPointer<ContentState> window, QPointer<QWidget> parent, const QString &path, Opener::Confirmation confirmation,
           const Chosen &chosen = {})
{
    // Looking an application up reads its entries and the file's type; on a dead mount that
    // waits, in the share of the file's drive and never the window's.
    WorkerPools::start(WorkerPools::Pool::FileOpening, path, [window, parent, path, confirmation, chosen] {
        if (chosen.openWith && chosen.openWith(path, chosen.application))
            return;
        const Opener::Result result = Opener::shared().open(path, confirmation);
        QMetaObject::invokeMethod(qApp, [window, parent, path, result] {
            if (!window || result.ok())
                return;
            if (result.status == Opener::Status::NeedsConfirmation) {
                // Asked as a sheet of the window: the program goes on while it waits.
                auto *box = new QMessageBox(QMessageBox::Warning, QString(), result.message, QMessageBox::Cancel, parent);
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->setObjectName(QStringLiteral("openQuestion"));
                PlainLabels::keep(box); // the program's name is shown as typed
                QPushButton *open = box->addButton(tr("Open", "Confirms running a program"), QMessageBox::AcceptRole);
                box->setDefaultButton(qobject_cast<QPushButton *>(box->button(QMessageBox::Cancel)));
                QObject::connect(box, &QMessageBox::finished, box, [window, parent, path, box, open] {
                    if (box->clickedButton() == open)
                        start(window, parent, path, Opener::Confirmation::Given);
                });
                box->open();
                return;
            }
            if (DirectoryModel *pane = window->active())
                pane->actions().setAlertMessage(result.message);
        });
    });
}

}

namespace FileOpening {

void open(ContentState &window, const QString &path, const std::optional<QUuid> &workspace, QWidget *parent)
{
    const MarkdownOpener opener = window.settings().markdownOpener();
    if (isMarkdown(path)) {
        if (opener.kind() == MarkdownOpener::Kind::quendo && WindowParts::page(DetailRouting::View::markdown)) {
            window.panes().openMarkdown(PathText::fileUrl(path), workspace);
            return;
        }
        // A chosen application opens Markdown files while it is still installed, as from a folder.
        if (opener.kind() == MarkdownOpener::Kind::app)
            if (DirectoryModel *pane = window.active(); pane && pane->services().openWithApplication) {
                start(QPointer<ContentState>(&window), QPointer<QWidget>(parent), path, Opener::Confirmation::NotAsked,
                      Chosen{opener.applicationUrl().toLocalFile(), pane->services().openWithApplication});
                return;
            }
    }
    start(QPointer<ContentState>(&window), QPointer<QWidget>(parent), path, Opener::Confirmation::NotAsked);
}

}
