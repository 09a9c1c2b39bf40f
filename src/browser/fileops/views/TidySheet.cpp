/*
 * Shows a plan for sorting a folder's files by kind and lets the person choose which parts of it
 * run. The constructor makes a row for each bucket of the plan, with a tick that adds its category
 * to m_included or removes it. Ticks lead to refresh, which takes the numbers from fileCount,
 * trashCount and folderCount and writes them into the heading and the button. The plan itself
 * isn't changed: move passes it on together with options(), which puts the choices into a
 * TidyOptions. Dismissing the sheet clears the plan in the pane instead.
 */
#include "browser/fileops/views/TidySheet.h"

#include "browser/model/PaneItemActions.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/SizeText.h"
#include "browser/views/ViewLook.h"
#include "platform/Counts.h"
#include "platform/PathText.h"
#include "settings/FolderIcon.h"
#include "settings/views/PlainLabels.h"
#include "settings/views/ReaderHidden.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A trailing slash is cleaned away first, so “/a/b/” gives “b”. The root has no last part and
// comes back as the path itself, so the result is empty only for an empty path.
QString tidySheetNameOf(const QString &path)
{
    const QString name = QDir::cleanPath(path).section(QLatin1Char('/'), -1);
    return name.isEmpty() ? path : name;
}

// Replaces just the text colour in the label's palette. The font is set here too, so a caller can
// measure text with the finished label before giving it any.
QLabel *tinted(const QString &text, QWidget *parent, const QColor &colour, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

}

// installed is how many of the count installers have an app that looks installed. Of 5 with 2
// installed the title speaks of “the 2 whose apps look installed”; with 5 installed, of all 5;
// with none, it makes no claim about apps.
QString TidySheet::trashToggleTitle(int installed, int count)
{
    // One installer is handled first, since below it would count as “all” and read “All 1 apps”.
    if (count == 1)
        return installed == 1 ? tr("Move it to the Trash instead. Its app looks installed")
                              : tr("Move it to the Trash instead");
    if (installed == 0 || installed == count)
        return installed == 0 ? tr("Move them to the Trash instead")
                              : tr("Move them to the Trash instead. All %1 apps look installed").arg(count);
    // Only those go: the others move into their folder.
    return installed == 1 ? tr("Move the one whose app looks installed to the Trash instead")
                          : tr("Move the %1 whose apps look installed to the Trash instead").arg(installed);
}

// Builds the rows once from the plan. The heading and the Move button get their texts from the
// refresh at the end, which needs both to exist.
TidySheet::TidySheet(DirectoryModel *pane, const TidyPlan &plan, QWidget *parent)
    : QDialog(parent)
    , m_pane(pane)
    , m_plan(plan)
{
    setObjectName(QStringLiteral("TidySheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(640);
    const ViewLook look = ViewLook::current(this);
    // Every kind in the plan starts out included, matching the ticks set on the rows below.
    for (const TidyPlan::Bucket &bucket : plan.buckets)
        m_included.insert(bucket.category);
    const QString folderName = PathText::shown(tidySheetNameOf(plan.folder));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    auto *title = new QLabel(tr("Tidy %1").arg(folderName), this);
    title->setFont(ViewLook::font(15, QFont::Bold));
    heading->addWidget(title);
    m_heading = tinted(QString(), this, look.secondary, font());
    m_heading->setWordWrap(true);
    heading->addWidget(m_heading);
    column->addLayout(heading);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::StyledPanel);
    scroll->setMaximumHeight(380);
    auto *list = new QWidget(scroll);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const TidyPlan::Bucket &bucket : plan.buckets) {
        auto *row = new QWidget(list);
        auto *rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(12, 10, 12, 10);
        rowColumn->setSpacing(6);
        auto *line = new QHBoxLayout;
        line->setSpacing(10);
        auto *include = new QCheckBox(row);
        // Ticked before its signal is connected further down. The other way round, this would run
        // refresh while the Move button isn't made yet.
        include->setChecked(true);
        include->setAccessibleName(tr("Include %1").arg(FileCategories::title(bucket.category)));
        m_includeBoxes.insert(bucket.category, include);
        line->addWidget(include);
        FolderIcon folder;
        folder.width = 30;
        folder.devicePixelRatio = devicePixelRatioF();
        auto *icon = new QLabel(row);
        ReaderHidden::mark(icon);
        icon->setPixmap(folder.pixmap());
        line->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *titleLine = new QHBoxLayout;
        titleLine->setSpacing(4);
        // This label is rich text for the sake of the bold type, so the title has to be escaped.
        auto *kind = new QLabel(QStringLiteral("<b>%1</b>").arg(FileCategories::title(bucket.category).toHtmlEscaped()), row);
        kind->setTextFormat(Qt::RichText);
        titleLine->addWidget(kind);
        titleLine->addWidget(tinted(tr("→ %1 › %2").arg(folderName, Tidy::folderName(bucket.category, plan.folder)), row,
                                    look.secondary, font()));
        titleLine->addStretch(1);
        texts->addLayout(titleLine);
        QStringList names;
        // Names at most three files; the rest become a number. Five files give three names and
        // “+2”, four give “+1”, and three give no number.
        for (qsizetype i = 0; i < std::min<qsizetype>(3, bucket.items.size()); ++i)
            names.append(PathText::shown(tidySheetNameOf(bucket.items.at(i).path())));
        QString shown = names.join(QStringLiteral(", "));
        if (bucket.items.size() >= 4)
            shown += QStringLiteral(" +") + QString::number(bucket.items.size() - 3);
        auto *files = tinted(QString(), row, look.secondary, ViewLook::captionFont());
        // The label is made empty first so that its own caption font does the measuring. The tip
        // holds the line before it was shortened to 380 pixels, with the same three names at most.
        files->setText(files->fontMetrics().elidedText(shown, Qt::ElideMiddle, 380));
        files->setToolTip(PlainLabels::tip(shown));
        texts->addWidget(files);
        line->addLayout(texts, 1);
        const QFont digits = font();
        const QString count = bucket.items.size() == 1 ? tr("1 file · %1").arg(SizeText::byteCount(bucket.totalSize()))
                                                       : tr("%1 files · %2").arg(QLocale().toString(bucket.items.size()),
                                                                                 SizeText::byteCount(bucket.totalSize()));
        line->addWidget(tinted(count, row, look.secondary, digits));
        rowColumn->addLayout(line);
        // Adds an indented tick box under the row now being built. It captures by reference, which
        // works because it is called only within this turn of the loop.
        const auto option = [&](const QString &text) {
            auto *box = new QCheckBox(text, row);
            auto *indent = new QHBoxLayout;
            indent->setContentsMargins(72, 0, 0, 0);
            indent->addWidget(box);
            rowColumn->addLayout(indent);
            connect(box, &QCheckBox::toggled, this, &TidySheet::refresh);
            return box;
        };
        // The box exists only if the plan has an images row and screenshots in it. Otherwise
        // m_screenshots isn't set here, which is why the methods below test it before use.
        if (bucket.category == FileCategory::images && !plan.screenshots().isEmpty())
            m_screenshots = option(Counts::text(plan.screenshots().size(),
                                                tr("Put the screenshot in Pictures › Screenshots instead"),
                                                tr("Put the %1 screenshots in Pictures › Screenshots instead")));
        if (bucket.category == FileCategory::installers) {
            // Offered for any installers row, even when no app looks installed: refresh then
            // disables the box, and the tip says why.
            m_installers = option(trashToggleTitle(int(plan.installedInstallers.size()), int(bucket.items.size())));
            if (plan.installedInstallers.isEmpty())
                m_installers->setToolTip(tr("None of them looks like a downloaded installer of an app you have, so "
                                            "they go into %1 with the rest")
                                             .arg(Tidy::folderName(bucket.category, plan.folder)));
        }
        // The category is captured by value, as bucket is a reference that ends with the loop. The
        // set is changed before refresh, which counts from it.
        connect(include, &QCheckBox::toggled, this, [this, category = bucket.category](bool on) {
            if (on)
                m_included.insert(category);
            else
                m_included.remove(category);
            refresh();
        });
        rows->addWidget(row);
        auto *divider = new QFrame(list);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        divider->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.25);"));
        rows->addWidget(divider);
    }
    if (!plan.skipped.isEmpty()) {
        QStringList entries;
        // File names and reasons go into a rich text label, so each entry is escaped; a name with
        // an angle bracket would otherwise be read as markup.
        for (const TidyPlan::Skipped &skipped : plan.skipped)
            entries.append(QString(PathText::shown(tidySheetNameOf(skipped.item.path())) + QStringLiteral(" — ") + skipped.reason)
                               .toHtmlEscaped());
        // The title and the list go in with one arg call, so a “%1” or “%2” inside a file name
        // isn't taken for a place to fill.
        auto *note = new QLabel(QStringLiteral("ⓘ <b>%1</b> %2")
                                    .arg(tr("Left where they are (%1):").arg(plan.skipped.size()).toHtmlEscaped(),
                                         entries.join(QStringLiteral(" · "))),
                                list);
        note->setTextFormat(Qt::RichText); // its names are escaped
        note->setWordWrap(true);
        note->setContentsMargins(12, 12, 12, 12);
        rows->addWidget(note);
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll);

    auto *foot = new QHBoxLayout;
    foot->addWidget(tinted(tr("Undo anytime with Ctrl+Z"), this, look.secondary, ViewLook::captionFont()));
    foot->addStretch(1);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setAutoDefault(false);
    m_move = new QPushButton(this);
    m_move->setDefault(true);
    foot->addWidget(cancel);
    foot->addWidget(m_move);
    column->addLayout(foot);
    connect(cancel, &QPushButton::clicked, this, &TidySheet::reject);
    connect(m_move, &QPushButton::clicked, this, &TidySheet::move);
    PlainLabels::keep(this);
    refresh();
}

// The files that will move: the items of all included kinds, less those going to the Trash. Ten
// images and five installers, two of them to the Trash, give 15 - 2 = 13. trashCount is 0 when
// installers aren't included, so nothing is taken off that wasn't added.
int TidySheet::fileCount() const
{
    int count = 0;
    for (const TidyPlan::Bucket &bucket : m_plan.buckets)
        if (m_included.contains(bucket.category))
            count += int(bucket.items.size());
    return count - trashCount();
}

// Counts the installers whose app looks installed, not the whole row: with 5 installers and 2
// such, a ticked box gives 2 and the other 3 still move.
int TidySheet::trashCount() const
{
    const bool trash = m_installers && m_installers->isChecked() && m_installers->isEnabled();
    return trash && m_included.contains(FileCategory::installers) ? int(m_plan.installedInstallers.size()) : 0;
}

// Counts one folder per included kind, plus one for the screenshots when they go to Pictures.
int TidySheet::folderCount() const
{
    const TidyPlan::Bucket *installers = m_plan.bucket(FileCategory::installers);
    // The installers' folder is made unless every installer goes to the Trash.
    const bool allTrashed = installers && trashCount() == installers->items.size();
    int count = 0;
    for (const TidyPlan::Bucket &bucket : m_plan.buckets)
        if (m_included.contains(bucket.category) && !(bucket.category == FileCategory::installers && allTrashed))
            ++count;
    // The screenshots' folder comes on top of the images' own: two kinds ticked, images among
    // them, make 3 with this box ticked.
    if (m_screenshots && m_screenshots->isChecked() && m_included.contains(FileCategory::images)
        && !m_plan.screenshots().isEmpty())
        ++count;
    return count;
}

QString TidySheet::headingText() const
{
    return m_heading->text();
}

// Null for a kind the plan has no bucket for.
QCheckBox *TidySheet::includeBox(FileCategory category) const
{
    return m_includeBoxes.value(category);
}

// Gathers the choices as they stand at the call; move asks for them at the moment it runs the
// plan.
TidyOptions TidySheet::options() const
{
    TidyOptions options;
    options.categories = m_included;
    options.screenshotsToPictures = m_screenshots && m_screenshots->isChecked();
    // Taken from the count, not from the box, so it is true only if at least one installer would
    // go.
    options.trashInstallers = trashCount() > 0;
    options.screenshotsFolder = TidyOptions::screenshotsFolderInPictures();
    return options;
}

// Writes the numbers into the heading and the button and sets which boxes can be used. It must run
// after any change to m_included or to an option box.
void TidySheet::refresh()
{
    const int moved = fileCount(), trashed = trashCount();
    const QString moves = tr("Moves %1 into %2 by kind").arg(Counts::files(moved), Counts::folders(folderCount()));
    const QString trash = Counts::text(trashed, tr("and 1 installer to the Trash"), tr("and %1 installers to the Trash"));
    m_heading->setText((trashed > 0 ? moves + u' ' + trash : moves)
                       + tr(". Nothing is deleted unless you choose to, and you can undo it."));
    // Disabling doesn't clear the tick, so the choice for the screenshots is still there when
    // images are included again.
    if (m_screenshots)
        m_screenshots->setEnabled(m_included.contains(FileCategory::images));
    // Without an installer whose app looks installed, a tick would send nothing to the Trash, so
    // the box stays off for good.
    if (m_installers)
        m_installers->setEnabled(m_included.contains(FileCategory::installers) && !m_plan.installedInstallers.isEmpty());
    const QString move = moved == 1 ? tr("Move 1 File") : tr("Move %1 Files").arg(moved);
    // The button names just what will happen: 3 to move and none to trash gives “Move 3 Files”,
    // none and 2 gives “Trash 2 Files”, 3 and 2 gives “Move 3 Files, Trash 2”.
    if (trashed == 0)
        m_move->setText(move);
    else if (moved == 0)
        m_move->setText(trashed == 1 ? tr("Trash 1 File") : tr("Trash %1 Files").arg(trashed));
    else
        m_move->setText(tr("%1, Trash %2").arg(move).arg(trashed));
    // With every kind unticked both numbers are 0 and there is nothing to run.
    m_move->setEnabled(moved + trashed > 0);
}

// The test of the button also covers a call that doesn't come from a click: with nothing to move
// or trash, the sheet stays open.
void TidySheet::move()
{
    if (!m_move->isEnabled() || m_done)
        return;
    // Set before the work starts, so a second call while performTidy runs or the sheet closes
    // can't run the plan twice.
    m_done = true;
    if (m_pane)
        PaneItemActions::of(m_pane)->performTidy(m_plan, options());
    // Closes the sheet even if the pane is gone. Accepting doesn't pass through reject, so the
    // plan isn't cleared from here.
    QDialog::accept();
}

// Cancel, Esc and closing the window all end here. m_done is set first, so a late call of move
// does nothing.
void TidySheet::reject()
{
    m_done = true;
    QDialog::reject();
    // The pane's plan is what makes FileOpsSheets show this sheet, so dismissing has to clear it.
    // That comes after hiding, since the change is announced and presentTidy looks at the sheet
    // again.
    if (m_pane)
        PaneItemActions::of(m_pane)->setTidyPlan(std::nullopt);
}
