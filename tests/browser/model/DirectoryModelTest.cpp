#include "DirectoryModelFixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

class Pane : public ModelTest {};

// The views hold the pane: each signal it takes over from its listing and its arrangement
// reaches them as the pane's own, with its rows.
TEST_F(Pane, TheListingsAndTheArrangementsSignalsAreThePanes)
{
    using Spy = std::unique_ptr<QSignalSpy>;
    struct Case {
        const char *name;
        std::function<Spy(DirectoryModel &)> spy;
        std::function<void(DirectoryModel &)> fire;
        QList<int> rows; // the rows the signal carries, if any
    };
    const QList<int> none;
    const QList<Case> cases = {
        {"itemsChanged", [](DirectoryModel &m) { return std::make_unique<QSignalSpy>(&m, &DirectoryModel::itemsChanged); },
         [](DirectoryModel &m) { Q_EMIT m.listing().itemsChanged(); }, none},
        {"stateChanged", [](DirectoryModel &m) { return std::make_unique<QSignalSpy>(&m, &DirectoryModel::stateChanged); },
         [](DirectoryModel &m) { Q_EMIT m.listing().stateChanged(); }, none},
        {"arrivalChanged",
         [](DirectoryModel &m) { return std::make_unique<QSignalSpy>(&m, &DirectoryModel::arrivalChanged); },
         [](DirectoryModel &m) { Q_EMIT m.listing().arrivalChanged(); }, none},
        {"shownItemsLending",
         [](DirectoryModel &m) { return std::make_unique<QSignalSpy>(&m, &DirectoryModel::shownItemsLending); },
         [](DirectoryModel &m) { Q_EMIT m.listing().lending(); }, none},
        {"shownItemsReturned",
         [](DirectoryModel &m) { return std::make_unique<QSignalSpy>(&m, &DirectoryModel::shownItemsReturned); },
         [](DirectoryModel &m) { Q_EMIT m.listing().returned(); }, none},
        {"shownItemsReset",
         [](DirectoryModel &m) { return std::make_unique<QSignalSpy>(&m, &DirectoryModel::shownItemsReset); },
         [](DirectoryModel &m) { Q_EMIT m.shown().shownItemsReset(); }, none},
        {"shownItemsPatched",
         [](DirectoryModel &m) { return std::make_unique<QSignalSpy>(&m, &DirectoryModel::shownItemsPatched); },
         [](DirectoryModel &m) { Q_EMIT m.shown().shownItemsPatched({1, 3}); }, {1, 3}},
        {"displayRowsReset",
         [](DirectoryModel &m) { return std::make_unique<QSignalSpy>(&m, &DirectoryModel::displayRowsReset); },
         [](DirectoryModel &m) { Q_EMIT m.shown().displayRowsReset(); }, none},
        {"displayRowsPatched",
         [](DirectoryModel &m) { return std::make_unique<QSignalSpy>(&m, &DirectoryModel::displayRowsPatched); },
         [](DirectoryModel &m) { Q_EMIT m.shown().displayRowsPatched({2}); }, {2}},
        {"groupedRowsChanged",
         [](DirectoryModel &m) { return std::make_unique<QSignalSpy>(&m, &DirectoryModel::groupedRowsChanged); },
         [](DirectoryModel &m) { Q_EMIT m.shown().groupedRowsChanged(); }, none},
    };
    const std::unique_ptr<DirectoryModel> model = open(home.folder(QStringLiteral("Work")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Spy spy = c.spy(*model);
        c.fire(*model);
        ASSERT_EQ(spy->count(), 1);
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(spy->first().first().value<QList<int>>(), c.rows);
        }
    }
}

// A listing applied is followed by the pane: a selected item that is gone leaves the
// selection, and one that stays is kept.
TEST_F(Pane, FollowsEachListingApplied)
{
    const QString folder = home.folder(QStringLiteral("Work"));
    const QString kept = home.file(QStringLiteral("Work/kept.txt"), "x");
    const QString gone = home.file(QStringLiteral("Work/gone.txt"), "x");
    const std::unique_ptr<DirectoryModel> model = open(folder);
    model->selection().set({kept, gone});
    ASSERT_TRUE(QFile::remove(gone));
    QSignalSpy applied(&model->listing(), &PaneListing::applied);
    model->reload();
    ASSERT_TRUE(waitFor([&] { return applied.count() > 0; }));
    EXPECT_EQ(applied.first().first().toString(), QDir::cleanPath(folder));
    EXPECT_EQ(model->selection().paths(), QSet<QString>{kept});
}

} // namespace
