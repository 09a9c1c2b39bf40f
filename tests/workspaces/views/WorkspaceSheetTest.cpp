/*
 * Checks how the workspace edit sheet carries values between its fields and the store. The fixture
 * stores two workspaces and opens its sheets on the first; tests fill in fields, save or reject,
 * then read the workspace from the store again. A table of inputs pins down which names and
 * descriptions can be saved and which message goes with a refusal.
 */
#include "workspaces/views/WorkspaceSheet.h"

#include "TempHome.h"
#include "UnnamedParts.h"
#include "workspaces/Workspaces.h"
#include "workspaces/views/SwatchRow.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class WorkspaceSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        taxes = *store().create(QStringLiteral("Taxes"), QStringLiteral("Receipts"), 0xD97706);
        // Never edited; it is there so that a typed name can clash with another workspace.
        store().create(QStringLiteral("Mobile App"), QString(), 0x2F6FDB);
    }
    Workspaces &store() { return Workspaces::shared(); }
    std::unique_ptr<WorkspaceSheet> sheet()
    {
        // The first id is new for each request; the second one chooses the workspace to edit.
        return std::make_unique<WorkspaceSheet>(WorkspaceSheetRequest{QUuid::createUuid(), taxes, {}}, store());
    }

    TempHome home;
    QUuid taxes;
};

TEST_F(WorkspaceSheetTest, StartsWithTheWorkspacesValues)
{
    auto s = sheet();
    EXPECT_EQ(s->nameField()->text(), QStringLiteral("Taxes"));
    EXPECT_EQ(s->descriptionField()->toPlainText(), QStringLiteral("Receipts"));
    EXPECT_EQ(s->swatches()->chosen(), 0xD97706u);
    // Swatch 1 holds this colour, 0xD97706; a later test relies on swatch 4 being 0x2F6FDB.
    EXPECT_TRUE(s->swatches()->swatches().at(1)->isChecked());
    EXPECT_TRUE(s->saveButton()->isEnabled());
    s->show();
    const QString unnamed = UnnamedParts::unnamedIn(s.get());
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.toStdString();
}

// canSave decides both the button's state and what the store must hold after save(). problem is
// the exact text, and a single space means that no message shows.
struct SaveCase {
    const char *name;
    QString typedName;
    QString typedDescription;
    bool canSave;
    QString problem;
};

// Joins the fixture with the parameter interface, so each case starts with the same two
// workspaces.
class SheetSaveRules : public WorkspaceSheetTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SheetSaveRules, SaveFollowsTheStoresRules)
{
    const SaveCase c = GetParam();
    auto s = sheet();
    s->nameField()->setText(c.typedName);
    s->descriptionField()->setPlainText(c.typedDescription);
    EXPECT_EQ(s->saveButton()->isEnabled(), c.canSave);
    EXPECT_EQ(s->problem(), c.problem);
    // Called directly, even when the button is off, so save() itself has to refuse bad input.
    s->save();
    // A refused save changes nothing in the store and keeps the sheet.
    const Workspace stored = *store().workspace(taxes);
    if (c.canSave) {
        EXPECT_EQ(stored.name, c.typedName.trimmed());
        EXPECT_EQ(s->result(), QDialog::Accepted);
    } else {
        EXPECT_EQ(stored.name, QStringLiteral("Taxes"));
        EXPECT_EQ(stored.description, QStringLiteral("Receipts"));
    }
}

// The 121 letters are one over the limit, and "mobile app" clashes with "Mobile App" because case
// is ignored. The last argument names each test after its case, so names must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, SheetSaveRules,
    ::testing::Values(
        // A blank name shows no message but cannot be saved.
        SaveCase{"blank", QStringLiteral("   "), QString(), false, QStringLiteral(" ")},
        SaveCase{"taken", QStringLiteral("mobile app"), QString(), false,
                 QStringLiteral("There’s already a workspace called “mobile app”.")},
        // Its own name in other letters is its own.
        SaveCase{"ownCase", QStringLiteral("TAXES"), QString(), true, QStringLiteral(" ")},
        SaveCase{"longDescription", QStringLiteral("Taxes"), QString(121, u'x'), false,
                 QStringLiteral("Keep the description to 120 characters.")},
        SaveCase{"manyLines", QStringLiteral("Taxes 2026"), QStringLiteral("one\n\n\ntwo"), true, QStringLiteral(" ")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WorkspaceSheetTest, SavesDescriptionAsOneLineAndTheChosenColour)
{
    auto s = sheet();
    // Each run of spaces and line breaks becomes one space and the ends are trimmed, which gives
    // "one two".
    s->descriptionField()->setPlainText(QStringLiteral("one\n\n  two  "));
    s->swatches()->swatches().at(4)->click();
    EXPECT_EQ(s->colour(), 0x2F6FDBu);
    s->save();
    const Workspace stored = *store().workspace(taxes);
    EXPECT_EQ(stored.description, QStringLiteral("one two"));
    EXPECT_EQ(stored.colour, 0x2F6FDBu);
}

TEST_F(WorkspaceSheetTest, CancelLeavesTheStoreAsItWas)
{
    auto s = sheet();
    s->nameField()->setText(QStringLiteral("Other"));
    // Taken after the name was typed, so a difference in the picture can only come from the
    // colour.
    const QImage before = s->preview()->pixmap().toImage();
    s->swatches()->swatches().at(6)->click();
    // The header's icon takes the new colour at once; the store waits for Save.
    EXPECT_NE(s->preview()->pixmap().toImage(), before);
    EXPECT_TRUE(s->swatches()->swatches().at(6)->isChecked());
    EXPECT_FALSE(s->swatches()->swatches().at(1)->isChecked());
    EXPECT_EQ(store().workspace(taxes)->colour, 0xD97706u);
    s->reject();
    const Workspace stored = *store().workspace(taxes);
    EXPECT_EQ(stored.name, QStringLiteral("Taxes"));
    EXPECT_EQ(stored.colour, 0xD97706u);
}

TEST_F(WorkspaceSheetTest, AnEmptyDescriptionShowsItsWholePlaceholder)
{
    const QUuid bare = *store().create(QStringLiteral("Bare"), QString(), 0x2F6FDB);
    WorkspaceSheet s(WorkspaceSheetRequest{QUuid::createUuid(), bare, {}}, store());
    // Shown before measuring, because the layout settles the field's width and the wrapping
    // depends on it.
    s.show();
    QPlainTextEdit *field = s.descriptionField();
    ASSERT_TRUE(field->toPlainText().isEmpty());
    const int line = field->fontMetrics().lineSpacing();
    // The document keeps a margin on both sides. Rounding it up makes the width slightly narrow,
    // so the needed height is not underestimated.
    const int width = field->viewport()->width() - 2 * int(std::ceil(field->document()->documentMargin()));
    // The rectangle is 100 lines high so that it does not limit the text; the result is the height
    // of the wrapped placeholder.
    const int needed = field->fontMetrics()
                           .boundingRect(QRect(0, 0, width, 100 * line), Qt::TextWordWrap, field->placeholderText())
                           .height();
    ASSERT_GT(needed, line); // the placeholder wraps at this width
    EXPECT_GE(field->viewport()->height(), needed);
    // Typed text sizes the field again: one short line is one line high.
    field->setPlainText(QStringLiteral("Receipts"));
    EXPECT_EQ(field->height(), line + 14);
}

}
