/*
 * Looks up the mounted drive, ties a set of callbacks to one window, and hands them with the mount
 * point to the shared DriveEjector, which speaks through them. The window's state and the parent
 * widget are held weakly, so either may be destroyed before a callback runs. Messages go to
 * whichever pane is active at that moment, and are dropped when there is none. The question
 * returns its answer through a callback rather than blocking.
 */
#include "app/window/DriveEjectAlerts.h"

#include "app/ContentState.h"
#include "app/DriveNotices.h"
#include "browser/fileops/DriveEjector.h"
#include "browser/model/DirectoryModel.h"
#include "platform/Volumes.h"
#include "settings/InterfaceSounds.h"
#include "settings/views/PlainLabels.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QString alertsTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("DriveEjectAlerts", text, comment);
}

}

void DriveEjectAlerts::eject(ContentState &state, QWidget *window, const QString &mountPoint, std::function<void()> done)
{
    // Read before the eject starts, as the closing toast needs the network flag afterwards. With
    // no volume found, the title is the path's last folder, so /media/STICK gives STICK, and the
    // drive counts as not network.
    const std::optional<Volume> volume = Volumes::shared().volumeAt(mountPoint);
    const QString title = volume ? volume->name : QDir(mountPoint).dirName();
    const bool network = volume && volume->isNetwork;
    QPointer<ContentState> guard(&state);
    QPointer<QWidget> parent(window);

    DriveEjector::Window speaking;
    speaking.leaving = &DriveNotices::announceLeaving;
    speaking.alert = [guard](const QString &message, const QString &detail) {
        if (guard && guard->active())
            guard->active()->actions().setAlertMessage(detail.isEmpty() ? message : message + QStringLiteral("\n\n") + detail);
    };
    speaking.ask = [parent](const QString &message, const QString &detail, std::function<void(EjectAnswer)> answer) {
        auto *box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::NoButton, parent);
        box->setInformativeText(detail);
        PlainLabels::keep(box); // a drive's name is shown as typed
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        QPushButton *again = box->addButton(alertsTr("Try Again"), QMessageBox::AcceptRole);
        QPushButton *force = box->addButton(alertsTr("Force Eject"), QMessageBox::DestructiveRole);
        QPushButton *cancel = box->addButton(alertsTr("Cancel"), QMessageBox::RejectRole);
        box->setDefaultButton(again);
        box->setEscapeButton(cancel);
        for (QPushButton *button : {again, force, cancel})
            button->setAccessibleName(button->text());
        box->setAccessibleName(message);
        // Closing the alert any other way is Cancel.
        QObject::connect(box, &QMessageBox::finished, box, [box, again, force, answer] {
            // Buttons are told apart by pointer, because the result code that finished carries is
            // opaque for buttons added with their own text.
            const QAbstractButton *clicked = box->clickedButton();
            answer(clicked == again ? EjectAnswer::tryAgain : clicked == force ? EjectAnswer::forceEject : EjectAnswer::cancel);
        });
        box->open();
    };
    speaking.ejected = [guard, network](const QString &, const QString &name) {
        // The sound comes before the check, so it plays even when the window has gone; only the
        // toast needs a pane.
        SoundEffects::play(SoundEffects::Effect::ejected);
        if (!guard || !guard->active())
            return;
        const QString quoted = QStringLiteral("“") + name + QStringLiteral("”");
        guard->active()->actions().showToast(network ? PaneToast::make(alertsTr("%1 disconnected").arg(quoted))
                                           : PaneToast::make(alertsTr("%1 ejected").arg(quoted), alertsTr("You can remove it now.")));
    };
    DriveEjector::shared().eject(mountPoint, title, speaking, std::move(done));
}
