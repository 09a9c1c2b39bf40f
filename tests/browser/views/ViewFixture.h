#pragma once

// Shared set-up of the view tests: a temporary home with a fixture folder, the manual
// clock for every delay, a loaded pane model and waits for background work (no sleeps).

#include "support/TempHome.h"

#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModel.h"
#include "platform/Clock.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QRegion>

#include <memory>

// Readable paths in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// What a widget it watches was asked to paint, added up.
struct PaintedRegion : QObject {
    QRegion painted;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

class ViewTest : public ::testing::Test {
protected:
    ViewTest() { Clock::setShared(&clock); }
    ~ViewTest() override { Clock::setShared(nullptr); }

    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 10000)
    {
        return QTest::qWaitFor(condition, milliseconds);
    }
    static bool settled(const DirectoryModel &model)
    {
        return waitFor([&] { return !model.isListing() && model.state().isLoaded(); });
    }

    // A pane on `folder` (relative to the home), loaded, in `mode`.
    std::unique_ptr<DirectoryModel> open(const QString &folder, ViewMode mode)
    {
        auto model = std::make_unique<DirectoryModel>(home.path(folder), nullptr, home.path());
        EXPECT_TRUE(settled(*model));
        model->setViewMode(mode);
        return model;
    }

    // Shows a view offscreen at a fixed size and lets it lay out.
    static void show(QWidget &view, QSize size = QSize(900, 700))
    {
        view.resize(size);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
    }

    QString path(const QString &relative) const { return home.path(relative); }

    // Presses on `from` with Ctrl held, moves past the drag distance and says whether a drag
    // of `path` began; Escape calls the drag off at once.
    static bool ctrlPressStartsDrag(QWidget *viewport, QPoint from, const QString &path)
    {
        PaneTransfers::forgetDragged();
        bool began = false;
        QTimer cancel;
        cancel.setInterval(20);
        QObject::connect(&cancel, &QTimer::timeout, viewport, [&] {
            began = began || PaneTransfers::areDraggedFromHere({path});
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &escape);
        });
        cancel.start();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, from);
        QTest::mouseMove(viewport, from + QPoint(40, 6));
        began = began || PaneTransfers::areDraggedFromHere({path});
        cancel.stop();
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, from + QPoint(40, 6));
        return began;
    }

    // Drags `paths` over `target` and drops them at `point`, as the window system does
    // (a drop goes to the widget that took the drag's entry). Returns whether it was taken.
    static bool dropOn(QWidget *target, const QPoint &point, const QStringList &paths,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls.append(QUrl::fromLocalFile(p));
        mime.setUrls(urls);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(point, actions, &mime, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(point, actions, &mime, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(point), actions, &mime, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    TempHome home;
    ManualClock clock;
};
