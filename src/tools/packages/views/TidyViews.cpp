/*
 * Shows the Tidy up chips and the list that the chosen chip opens: download caches, packages
 * installed twice, or packages not run lately. Neither widget keeps a choice of its own; the lens
 * lives in the model. A click changes the model, the model's signals call rebuild, and rebuild
 * replaces the old widgets with new ones made from the model's present state. The clicked widget
 * can be among those replaced, so old widgets are hidden at once and deleted later. Commands are
 * only displayed or handed to the copy callback, never run.
 */
#include "tools/packages/views/TidyViews.h"
#include "settings/views/PlainLabels.h"

#include "platform/Clock.h"
#include "platform/OsRelease.h"
#include "platform/Symbols.h"
#include "tools/packages/views/PackageCommandLine.h"
#include "tools/packages/views/PackageLook.h"
#include "tools/packages/views/PackageTexts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Labels let the mouse through, so a click or hover over a row's text reaches the TidyRow beneath
// it and the whole row acts as one button.
QLabel *tidyLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    QLabel *label = PlainLabels::label(text, font, colour, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A row of a Tidy up list that takes a click anywhere but on its buttons.
class TidyRow : public QAbstractButton {
public:
    explicit TidyRow(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    // A row without a layout returns QSize(), an invalid size, which Qt's layouts read as no
    // recommendation.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A row at rest paints nothing, so the card shows through. Hover or keyboard focus gives
        // the faint fill, and focus adds the accent outline, which tells the two apart.
        if (!underMouse() && !hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(hasFocus() ? QPen(PackageLook::withAlpha(PackageLook::accent(), 0.8), 1) : Qt::NoPen);
        painter.setBrush(PackageLook::withAlpha(PackageLook::primary(this), 0.04));
        // The half-pixel inset centres the 1-pixel outline on whole pixels and keeps it inside the
        // widget: a row 200 wide draws from 0.5 to 199.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    // What is painted depends on underMouse(), so entering and leaving must each ask for a
    // repaint, or the tint would appear late or linger.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
};

// A hairline between the blocks of a list.
class HairLine : public QWidget {
public:
    explicit HairLine(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), PackageLook::withAlpha(PackageLook::primary(this), 0.1));
    }
};

// The tinted box of a pair's explanation.
class TintedNote : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(PackageLook::withAlpha(PackageLook::accent(), 0.09));
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        QLabel::paintEvent(event);
    }
};

}

// ---- TidyFilters

TidyFilters::TidyFilters(PackagesModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The report and the caches can change the counts and which chips exist, and the lens changes
    // which chip is on, so all three signals lead to the same full rebuild.
    connect(&m_model, &PackagesModel::reportChanged, this, &TidyFilters::rebuild);
    connect(&m_model, &PackagesModel::cachesChanged, this, &TidyFilters::rebuild);
    connect(&m_model, &PackagesModel::lensChanged, this, &TidyFilters::rebuild);
    rebuild();
}

void TidyFilters::rebuild()
{
    QLayout *row = layout();
    // A chip may be the one whose click brought us here: it goes once the click is done.
    while (QLayoutItem *item = row->takeAt(0)) {
        // takeAt hands over the layout item but not its widget, so each is disposed of separately;
        // the stretch at the end has no widget. The name is cleared because the old chip lives on
        // until the event loop runs, and a search by name must find its replacement.
        if (QWidget *widget = item->widget()) {
            widget->setObjectName(QString());
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // These pointers belong to chips that are about to be deleted, so the list is emptied before
    // anything can read it.
    m_chips.clear();
    QList<std::pair<PackagesModel::Lens, QString>> shown;
    // A lens for which countText gives no value gets no chip.
    for (const PackagesModel::Lens lens : PackagesModel::lenses())
        if (const std::optional<QString> count = PackageTexts::countText(lens, m_model))
            shown << std::pair{lens, *count};
    // With no chips the whole row hides, the "Tidy up" label included, and a later rebuild shows
    // it again when a count appears.
    setVisible(!shown.isEmpty());
    if (shown.isEmpty())
        return;
    auto *label = tidyLabel(PackageTexts::text("Tidy up", nullptr), PackageLook::font(12, QFont::DemiBold),
                            PackageLook::secondary(this), this);
    label->setContentsMargins(0, 0, 2, 0);
    row->addWidget(label);
    for (const auto &[lens, count] : shown) {
        auto *chip = new PackageChip(this);
        chip->setObjectName(QStringLiteral("tidy.") + QString::number(int(lens)));
        PackageChip::Face face;
        face.title = PackagesModel::lensTitle(lens);
        face.count = count;
        face.symbol = PackagesModel::lensSymbol(lens);
        chip->setFace(face);
        const bool on = m_model.lens() == lens;
        chip->setOn(on);
        chip->setToolTip(on ? PackageTexts::text("Show the packages",
                                                 "Installed: help on a Tidy up chip that's on: a click goes back to the packages")
                            : PackageTexts::lensHelp(lens));
        // The lens is copied into the handler by name because a structured binding can't be
        // captured directly before C++20. The copy also outlives this loop's list.
        connect(chip, &QAbstractButton::clicked, this, [this, lens = lens] { m_model.toggleLens(lens); });
        row->addWidget(chip);
        m_chips << chip;
    }
    // layout() returns a plain QLayout, which has no addStretch; the cast holds because the
    // constructor installs a QHBoxLayout. The stretch keeps the chips to the left.
    static_cast<QHBoxLayout *>(row)->addStretch();
}

// ---- TidyList

TidyList::TidyList(PackagesModel &model, Copy copy, QWidget *parent)
    : QWidget(parent), m_model(model), m_copy(std::move(copy))
{
    auto *outer = new QVBoxLayout(this);
    // The card is painted 6 pixels short of the widget's bottom, so the lower margin is 14 inside
    // the card plus those 6, which is 20.
    outer->setContentsMargins(18, 14, 18, 14 + 6);
    outer->setSpacing(0);
    connect(&m_model, &PackagesModel::lensChanged, this, &TidyList::rebuild);
    connect(&m_model, &PackagesModel::reportChanged, this, &TidyList::rebuild);
    connect(&m_model, &PackagesModel::cachesChanged, this, &TidyList::rebuild);
    rebuild();
}

void TidyList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // In a widget of 400 by 200 the card runs from 1 to 399 across and from 1 to 194 down. A
    // change to the bottom inset needs the same change in the constructor's margin.
    PackageLook::paintCard(painter, QRectF(rect()).adjusted(1, 1, -1, -6), 12, this);
}

// The label is made inside m_body, so this can be called only while rebuild has a body in place;
// the caller adds it to the layout.
QLabel *TidyList::note(const QString &text, double points, bool tertiary)
{
    QLabel *label = tidyLabel(text, PackageLook::font(points),
                              tertiary ? PackageLook::tertiary(this) : PackageLook::secondary(this), m_body);
    label->setWordWrap(true);
    return label;
}

// Takes 5 pixels in all: 2 above, the line of 1, and 2 below. It works on the current m_body and
// m_list, so the order of calls decides where the line falls.
void TidyList::addDivider()
{
    auto *line = new HairLine(m_body);
    m_list->addSpacing(2);
    m_list->addWidget(line);
    m_list->addSpacing(2);
}

void TidyList::rebuild()
{
    // "All packages" or a Copy button of the old list may be mid-click: it goes afterwards.
    if (m_body) {
        layout()->removeWidget(m_body);
        m_body->hide();
        // The old body stays in memory until the event loop deletes it. Clearing the names of
        // everything inside it keeps a search by name from finding, say, the old tidyTitle instead
        // of the new one.
        for (QObject *child : m_body->findChildren<QObject *>())
            child->setObjectName(QString());
        m_body->deleteLater();
    }
    // A null m_body means that no list is open. It is cleared before the lens is checked, so the
    // early return leaves no pointer to the old body.
    m_body = nullptr;
    if (!m_model.lens())
        return;
    // The fill methods add to m_body and m_list, so both must be new and empty before the switch
    // below.
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    m_list = new QVBoxLayout(m_body);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);

    auto *head = new QHBoxLayout();
    head->setSpacing(6);
    QLabel *title = tidyLabel(PackageTexts::tidyTitle(*m_model.lens(), m_model), PackageLook::font(14, QFont::Bold),
                              PackageLook::primary(this), m_body);
    title->setObjectName(QStringLiteral("tidyTitle"));
    title->setAccessibleName(title->text());
    head->addWidget(title);
    head->addStretch();
    auto *all = new QPushButton(PackageTexts::text("All packages", nullptr), m_body);
    all->setFlat(true);
    all->setFont(PackageLook::font(12.5));
    all->setCursor(Qt::PointingHandCursor);
    QPalette link = all->palette();
    link.setColor(QPalette::ButtonText, PackageLook::accent());
    all->setPalette(link);
    // Clearing the lens closes this list through the model, so the chips hear of it from the same
    // signal.
    connect(all, &QPushButton::clicked, this, [this] { m_model.setLens(std::nullopt); });
    head->addWidget(all);
    m_list->addLayout(head);
    m_list->addSpacing(6);

    // The lens was checked above, so reading its value is valid here. The cases have no default,
    // which lets a compiler warn when a lens is added without a fill method.
    switch (*m_model.lens()) {
    case PackagesModel::Lens::caches: fillCaches(); break;
    case PackagesModel::Lens::doubles: fillDoubles(); break;
    case PackagesModel::Lens::notRun: fillNotRun(); break;
    }
}

void TidyList::addRemoveButton(QWidget *row, const Package &package)
{
    // Nothing to copy for what other packages brought, nor for a Go program.
    if (package.reason().why == PackageWhy::cameWith)
        return;
    const std::optional<QString> command = package.removeCommand();
    if (!command)
        return;
    auto *button = new QPushButton(Symbols::icon(QStringLiteral("doc.on.doc")), PackageTexts::text("Copy Remove", nullptr), row);
    button->setFont(PackageLook::font(12));
    button->setToolTip(*command);
    button->setAccessibleDescription(*command);
    // The command and name are copied into the handler, because the package reference belongs to
    // the caller and may be gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [this, command = *command, name = package.name] {
        m_copy(command, PackageTexts::copiedRemoveNote(command, name));
    });
    // The row must have its layout already, which is why packageRow calls this near its end. It
    // also puts the button last, to the right of any trailing label.
    row->layout()->addWidget(button);
}

// Builds a clickable row of mark, middle, free space, trailing label and remove button. It takes
// ownership of middle and trailing, so callers can create them without a parent; trailing may be
// null.
QWidget *TidyList::packageRow(const Package &package, int iconSide, QWidget *middle, QWidget *trailing)
{
    auto *row = new TidyRow(m_body);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    line->setSpacing(9);
    line->addWidget(new PackageMark(package.tool, iconSide, row));
    middle->setParent(row);
    line->addWidget(middle);
    line->addStretch();
    if (trailing) {
        trailing->setParent(row);
        line->addWidget(trailing);
    }
    addRemoveButton(row, package);
    // A copy for the click handler: the reference may point into the model's data, which a new
    // scan can replace while the row still stands.
    const Package picked = package;
    connect(row, &QAbstractButton::clicked, this, [this, picked] { m_model.togglePick(picked); });
    return row;
}

void TidyList::fillCaches()
{
    // The empty note takes the place of the blocks only; the explanation at the end is added in
    // both cases.
    if (m_model.caches().isEmpty()) {
        QLabel *empty = note(PackageTexts::text("No caches to clear.", "Installed, Tidy up: the Caches list when there's nothing in it"),
                             13, false);
        empty->setContentsMargins(0, 10, 0, 10);
        m_list->addWidget(empty);
    }
    for (const PackageCache &cache : m_model.caches()) {
        addDivider();
        auto *block = new QWidget(m_body);
        auto *lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 8, 0, 8);
        lines->setSpacing(6);
        auto *top = new QHBoxLayout();
        top->setSpacing(9);
        top->addWidget(new PackageMark(cache.tool, 20, block));
        top->addWidget(tidyLabel(PackageTools::title(cache.tool), PackageLook::font(13, QFont::DemiBold),
                                 PackageLook::primary(this), block));
        top->addStretch();
        top->addWidget(tidyLabel(PackageTexts::sizeText(cache.size()), PackageLook::font(13, QFont::DemiBold),
                                 PackageLook::primary(this), block));
        lines->addLayout(top);
        QLabel *parts = tidyLabel(PackageTexts::partsText(cache), PackageLook::font(12), PackageLook::secondary(this), block);
        parts->setWordWrap(true);
        // 29 is the mark's 20 plus the spacing of 9, so the parts and the command line up under
        // the tool's name. Changing the mark's size or the spacing means changing this too.
        parts->setContentsMargins(29, 0, 0, 0);
        lines->addWidget(parts);
        // The command is copied into the callback, which then doesn't depend on the cache entry
        // still existing when the user clicks.
        auto *command = new PackageCommandLine(cache.command, [this, command = cache.command] {
            m_copy(command, PackageTexts::copiedCacheNote(command));
        }, block);
        command->setContentsMargins(29, 0, 0, 0);
        lines->addWidget(command);
        m_list->addWidget(block);
    }
    QLabel *under = note(PackageTexts::text("Each tool downloads these again when it needs them. Quendo only shows the "
                                            "command: paste it in a terminal, when nothing is installing. Quendo doesn’t "
                                            "clear anything.",
                                            "Installed, Tidy up: the line under the Caches list"),
                         11.5, true);
    m_list->addSpacing(10);
    m_list->addWidget(under);
}

void TidyList::fillDoubles()
{
    const QList<PackageDouble> &doubles = m_model.doubles();
    if (doubles.isEmpty()) {
        QLabel *empty = note(PackageTexts::text("Nothing installed twice.",
                                                "Installed, Tidy up: the Two of the same list when there's nothing in it"),
                             13, false);
        empty->setContentsMargins(0, 10, 0, 10);
        m_list->addWidget(empty);
    }
    for (const PackageDouble &pair : doubles) {
        addDivider();
        auto *block = new QWidget(m_body);
        auto *lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 8, 0, 8);
        lines->setSpacing(6);
        m_list->addWidget(block);
        // packageRow makes its rows children of m_body, so m_body points at this pair's block
        // while its rows are built. The divider above was added before the switch, as it belongs
        // to the whole list.
        QWidget *saved = m_body;
        m_body = block;
        for (const Package &version : pair.packages) {
            auto *middle = new QWidget();
            auto *texts = new QHBoxLayout(middle);
            texts->setContentsMargins(0, 0, 0, 0);
            texts->setSpacing(9);
            texts->addWidget(tidyLabel(version.shownName(), PackageLook::font(13, QFont::DemiBold), PackageLook::primary(this), middle));
            // A package without a known version gets an empty label here.
            texts->addWidget(tidyLabel(version.version.value_or(QString()), PackageLook::font(12), PackageLook::secondary(this),
                                       middle));
            // Made without a parent because its row doesn't exist yet; packageRow adopts it. Its
            // text is also read just below for the row's accessible name.
            QLabel *versionNote = tidyLabel(PackageTexts::versionNote(version, pair.base, pair.packages),
                                            PackageLook::font(11.5), PackageLook::secondary(this), nullptr);
            QWidget *row = packageRow(version, 20, middle, versionNote);
            // The row is painted by hand and has no button text, so a screen reader needs this
            // name. The cast holds because packageRow returns a TidyRow.
            static_cast<QAbstractButton *>(row)->setAccessibleName(version.shownName() + QStringLiteral(", ") + versionNote->text());
            lines->addWidget(row);
        }
        // Must be put back before the next pair: otherwise later dividers and blocks would be made
        // inside this block, and the next rebuild would remove this block instead of the whole
        // body.
        m_body = saved;
        auto *explanation = new TintedNote(PackageTexts::explanation(pair.base, pair.packages), block);
        explanation->setFont(PackageLook::font(12));
        explanation->setWordWrap(true);
        explanation->setContentsMargins(10, 8, 10, 8);
        // QLabel guesses the format by default; plain text keeps a package name with angle
        // brackets from being read as markup.
        explanation->setTextFormat(Qt::PlainText);
        lines->addWidget(explanation);
    }
}

void TidyList::fillNotRun()
{
    const QList<PackageReport::Idle> &idle = m_model.notRunLately();
    if (idle.isEmpty()) {
        QLabel *empty = note(PackageTexts::text("Everything you installed has run in the last 3 months.",
                                                "Installed, Tidy up: the Not run lately list when there's nothing in it"),
                             13, false);
        empty->setContentsMargins(0, 10, 0, 10);
        m_list->addWidget(empty);
    }
    // Read once, so that all the rows count back from the same moment.
    const QDateTime now = Clock::shared().now();
    for (const PackageReport::Idle &entry : idle) {
        addDivider();
        auto *middle = new QWidget();
        auto *texts = new QVBoxLayout(middle);
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(1);
        texts->addWidget(tidyLabel(entry.package.shownName(), PackageLook::font(13, QFont::DemiBold), PackageLook::primary(this), middle));
        // Kept in a variable because it serves twice: as the row's second line and as the end of
        // its accessible name.
        const QString since = PackageTexts::notRunText(entry.package, entry.since, now);
        texts->addWidget(tidyLabel(since, PackageLook::font(12), PackageLook::secondary(this), middle));
        // No trailing label here, as the time since the last run already stands under the name.
        // The mark is 22 instead of 20 beside these two lines of text.
        QWidget *row = packageRow(entry.package, 22, middle, nullptr);
        static_cast<QAbstractButton *>(row)->setAccessibleName(entry.package.shownName() + QStringLiteral(", ") + since);
        m_list->addWidget(row);
    }
    m_list->addSpacing(10);
    // Added even when the list is empty, since it also tells why some tools' packages never appear
    // in it.
    m_list->addWidget(note(PackageTexts::text("What you installed and haven’t run in 3 months; apps by when their program "
                                              "last ran. npm’s, pip’s and RubyGems’ commands are scripts, and %1 doesn’t "
                                              "note when a script runs, so Quendo can’t tell for them and leaves them out.",
                                              "Installed, Tidy up: the line under the Not run lately list; the value "
                                              "is the system's name")
                               .arg(OsRelease::systemName()),
                           11.5, true));
}
