#pragma once

#include "support/Eventually.h"
#include "support/TempHome.h"

#include "browser/sidebar/SavedFolders.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "shelf/HeldFiles.h"
#include "shelf/ShelfModel.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A fresh home with the drop shelf's own stores: settings, Holding, the pinned folders and
// the model, on a manual clock and a fixed desktop look.
class ShelfFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        SystemLook::setShared(&look);
        model.setSound([](SoundEffects::Effect) {});
    }
    void TearDown() override
    {
        SystemLook::setShared(nullptr);
        Clock::setShared(nullptr);
    }
    QStringList pin(int count)
    {
        QStringList folders;
        for (int i = 1; i <= count; ++i)
            folders << home.folder(QStringLiteral("Pinned/F%1").arg(++pinnedMade, 2, 10, QLatin1Char('0')));
        pinned.add(folders);
        return folders;
    }
    QStringList hold(int count)
    {
        QStringList files;
        for (int i = 1; i <= count; ++i)
            files << home.file(QStringLiteral("Held/h%1.txt").arg(++heldMade), "h");
        holding.add(files);
        return files;
    }
    // The test keeps the data: a drag's events never own it.
    QMimeData *filesMime(const QStringList &paths)
    {
        QMimeData *mime = mimes.emplace_back(std::make_unique<QMimeData>()).get();
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        mime->setUrls(urls);
        return mime;
    }
    // Sends a drag enter and a drop of `mime` at `at` in `target`; true when the drop was taken.
    static bool dropOn(QWidget *target, QMimeData *mime, const QPoint &at,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    TempHome home;
    ManualClock clock;
    FixedSystemLook look;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    AppSettings settings{defaults};
    HeldFiles holding{defaults};
    SavedFolders pinned{defaults, QStringLiteral("shelfFolders"), QStringList(),
                        home.path(QStringLiteral(".local/share/Trash"))};
    ShelfModel model{settings, &holding};
    int pinnedMade = 0, heldMade = 0;
    std::vector<std::unique_ptr<QMimeData>> mimes;
};
