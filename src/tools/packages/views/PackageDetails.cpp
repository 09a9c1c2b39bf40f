/*
 * Shows the model's picked package as a scrolling column and builds that column anew when the pick
 * or the report changes. rebuild copies the package into m_package, puts a fresh content widget
 * into the scroll area and fills it from top to bottom, with addMore supplying the middle
 * sections. The close button and Escape only clear the pick in the model, whose signal then
 * empties the panel. Opening the folder and copying are left to the two functions in Actions.
 */
#include "tools/packages/views/PackageDetails.h"
#include "settings/views/PlainLabels.h"

#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "settings/views/WrappingLayout.h"
#include "tools/packages/PackageFiles.h"
#include "tools/packages/PackagesModel.h"
#include "tools/packages/views/PackageCommandLine.h"
#include "tools/packages/views/PackageLook.h"
#include "tools/packages/views/PackageTexts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The most command chips the panel shows before "and N more".
constexpr int kShownCommands = 12;

// Wraps unless told otherwise: the panel has no horizontal scroll bar, so a long line has to break
// to be readable.
QLabel *panelLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent, bool wraps = true)
{
    QLabel *label = PlainLabels::label(text, font, colour, parent);
    label->setWordWrap(wraps);
    return label;
}

// The tinted box of the note on other versions.
class PanelNote : public QLabel {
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

PackageDetails::PackageDetails(PackagesModel &model, Actions actions, QWidget *parent)
    : QScrollArea(parent), m_model(model), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("packageDetails"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Either signal leads to a full rebuild; the direct call after them fills the panel for a
    // package picked before the panel existed.
    connect(&m_model, &PackagesModel::pickedChanged, this, &PackageDetails::rebuild);
    connect(&m_model, &PackagesModel::reportChanged, this, &PackageDetails::rebuild);
    rebuild();
}

QPushButton *PackageDetails::button(const QString &name) const
{
    // Looks in the current content by object name, such as "openFolder" or "copyRemove"; an
    // unknown name or an empty panel gives null. The pointer holds good only until the next
    // rebuild, which deletes the content. The close mark is a QToolButton and is not found here.
    return widget() ? widget()->findChild<QPushButton *>(name) : nullptr;
}

void PackageDetails::keyPressEvent(QKeyEvent *event)
{
    // Returning without the base class leaves the event accepted, so Escape goes no further up to
    // the parents.
    if (event->key() == Qt::Key_Escape) {
        m_model.setPicked(std::nullopt);
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void PackageDetails::rebuild()
{
    // The copy is taken first because the rest of this method and addMore read it. When nothing is
    // picked it is empty and the panel ends as a blank widget.
    m_package = m_model.pickedPackage();
    auto *content = new QWidget();
    content->setAutoFillBackground(false);
    // setWidget deletes the former content with its children, so nothing built by an earlier
    // rebuild may be kept. It has to come before addMore, which finds the new content through
    // widget().
    setWidget(content);
    if (!m_package)
        return;
    // This refers into m_package and is good until the next rebuild assigns it; the click handlers
    // below therefore capture copies of the strings they need.
    const Package &p = *m_package;
    const QColor ink = PackageLook::primary(this), soft = PackageLook::secondary(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    content->setAccessibleName(PackageTexts::text("%1, %2", nullptr).arg(p.shownName(), PackageTools::title(p.tool)));

    // The head: mark, name with version and size, the close button.
    auto *head = new QHBoxLayout();
    head->setSpacing(12);
    head->addWidget(new PackageMark(p.tool, 48, content), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(3);
    QLabel *name = panelLabel(p.shownName(), PackageLook::font(17, QFont::Bold), ink, content);
    name->setObjectName(QStringLiteral("packageName"));
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setMaximumHeight(QFontMetrics(name->font()).lineSpacing() * 2 + 2);
    titles->addWidget(name);
    // Only known facts are joined, so the dot appears just when both are there. With neither, the
    // line stays in the layout as an empty label.
    QStringList facts;
    if (p.version)
        facts << *p.version;
    if (p.size)
        facts << PackageTexts::sizeText(*p.size);
    QLabel *factsLine = panelLabel(facts.join(QStringLiteral(" · ")), PackageLook::font(13), soft, content);
    factsLine->setObjectName(QStringLiteral("packageFacts"));
    titles->addWidget(factsLine);
    head->addLayout(titles, 1);
    auto *close = new QToolButton(content);
    close->setObjectName(QStringLiteral("close"));
    // The close mark in the text's own grey: the theme draws its close signs red.
    close->setIcon(QIcon(Symbols::pixmap(QStringLiteral("xmark"), 16, PackageLook::secondary(this), devicePixelRatioF())));
    close->setAutoRaise(true);
    close->setToolTip(PackageTexts::text("Close", nullptr));
    close->setAccessibleName(close->toolTip());
    connect(close, &QToolButton::clicked, this, [this] { m_model.setPicked(std::nullopt); });
    head->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(head);

    if (p.summary)
        column->addWidget(panelLabel(*p.summary, PackageLook::font(13), ink, content));

    auto *toolLine = new QHBoxLayout();
    toolLine->setSpacing(8);
    toolLine->addWidget(new PackageMark(p.tool, 18, content));
    QLabel *toolText = panelLabel(PackageTexts::toolLine(p), PackageLook::font(13), soft, content);
    toolText->setObjectName(QStringLiteral("toolLine"));
    toolLine->addWidget(toolText, 1);
    column->addLayout(toolLine);

    QLabel *why = panelLabel(PackageTexts::whyItsHere(p), PackageLook::font(13), soft, content);
    why->setObjectName(QStringLiteral("whyItsHere"));
    column->addWidget(why);

    addMore(column);

    QLabel *where = panelLabel(p.location, PackageLook::monospaced(11), soft, content);
    where->setObjectName(QStringLiteral("location"));
    where->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    where->setWordWrap(true);
    where->setMaximumHeight(QFontMetrics(where->font()).lineSpacing() * 3 + 2);
    where->setAccessibleName(p.location);
    column->addWidget(where);

    column->addSpacing(6);
    auto *actions = new QVBoxLayout();
    actions->setSpacing(8);
    auto *open = new QPushButton(Symbols::icon(QStringLiteral("folder")), PackageTexts::text("Open Its Folder", nullptr), content);
    open->setObjectName(QStringLiteral("openFolder"));
    open->setDefault(true);
    // Both values go into one arg call, which fills %1 and %2 in a single pass; with two calls, a
    // folder name holding "%2" would be changed by the second.
    open->setToolTip(PackageTexts::text("Opens %1 in Quendo, with %2 selected", nullptr)
                         .arg(PackageFiles::parentFolder(p.location), PackageFiles::lastComponent(p.location)));
    connect(open, &QPushButton::clicked, this, [this, location = p.location] {
        if (m_actions.openFolder)
            m_actions.openFolder(location);
    });
    actions->addWidget(open);
    // Without a remove command the button, the command's text and the line on its installation are
    // all left out; the removeNote label below is added either way.
    if (const std::optional<QString> command = p.removeCommand()) {
        auto *copy = new QPushButton(Symbols::icon(QStringLiteral("doc.on.doc")),
                                     PackageTexts::text("Copy Remove Command", nullptr), content);
        copy->setObjectName(QStringLiteral("copyRemove"));
        copy->setToolTip(*command);
        connect(copy, &QPushButton::clicked, this, [this, command = *command, name = p.name] {
            if (m_actions.copy)
                m_actions.copy(command, PackageTexts::copiedRemoveNote(command, name));
        });
        actions->addWidget(copy);
        QLabel *commandText = panelLabel(*command, PackageLook::monospaced(11), soft, content);
        commandText->setObjectName(QStringLiteral("removeCommand"));
        commandText->setAlignment(Qt::AlignHCenter);
        commandText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        actions->addWidget(commandText);
        // Which installation the command removes it from, where that chose the command.
        if (!p.removeWhere.isEmpty()) {
            QLabel *how = panelLabel(p.removeWhere, PackageLook::font(11), soft, content);
            how->setObjectName(QStringLiteral("removeWhere"));
            actions->addWidget(how);
        }
    }
    // No "Show in file manager" beside it: this program is the desktop's file manager, and
    // Open Its Folder already shows the package there, picked.
    column->addLayout(actions);

    QLabel *removeNote = panelLabel(PackageTexts::removeNote(p), PackageLook::font(11), soft, content);
    removeNote->setObjectName(QStringLiteral("removeNote"));
    column->addWidget(removeNote);
    // The stretch takes up spare height when the panel is taller than its text, so the sections
    // stay together at the top.
    column->addStretch();
}

// Needs m_package set and the new content already in the scroll area, as rebuild arranges: it
// dereferences the one and makes the other the parent of its widgets.
void PackageDetails::addMore(QVBoxLayout *column)
{
    QWidget *content = widget();
    const Package &p = *m_package;
    const QColor soft = PackageLook::secondary(this);
    const QFont heading = PackageLook::font(10.5, QFont::DemiBold);

    if (!p.commands.isEmpty()) {
        auto *section = new QVBoxLayout();
        section->setSpacing(5);
        section->addWidget(panelLabel(PackageTexts::text("GIVES YOU", "Installed, a package's panel: the heading (in "
                                                                      "capitals) over the commands it puts in Terminal"),
                                      heading, soft, content));
        auto *chips = new QWidget(content);
        chips->setObjectName(QStringLiteral("commands"));
        auto *flow = new WrappingLayout(6, 6, chips);
        flow->setContentsMargins(0, 0, 0, 0);
        bool anyInPath = false;
        // The loop runs through all commands although the chips stop at 12, because anyInPath has
        // to count the hidden ones too. With 15 commands there are 12 chips and "and 3 more"; if
        // just the 14th is in the path, the note below stays away.
        for (int i = 0; i < p.commands.size(); ++i) {
            anyInPath = anyInPath || p.commands[i].inPath;
            if (i < kShownCommands)
                flow->addWidget(new PackageCommandChip(p.commands[i].name, p.commands[i].inPath, chips));
        }
        section->addWidget(chips);
        if (p.commands.size() > kShownCommands)
            section->addWidget(panelLabel(PackageTexts::text("and %1 more", nullptr).arg(p.commands.size() - kShownCommands),
                                          PackageLook::font(11), soft, content));
        if (!anyInPath)
            section->addWidget(panelLabel(PackageTexts::text("Not in the terminal’s path: used only where you’ve set it up.",
                                                             nullptr),
                                          PackageLook::font(11.5), soft, content));
        column->addLayout(section);
    }

    auto *lastRun = new QVBoxLayout();
    lastRun->setSpacing(5);
    lastRun->addWidget(panelLabel(PackageTexts::text("LAST RUN", "Installed, a package's panel: the heading (in capitals) "
                                                                 "over when its programs last ran"),
                                  heading, soft, content));
    // The text is worked out against the time of this rebuild, so it does not move on by itself
    // while the panel stays open.
    QLabel *when = panelLabel(PackageTexts::lastRunText(p, Clock::shared().now()), PackageLook::font(13),
                              PackageLook::primary(this), content);
    when->setObjectName(QStringLiteral("lastRun"));
    lastRun->addWidget(when);
    column->addLayout(lastRun);

    // Groups are searched by package id, as the panel holds its own copy of the package. The first
    // group that has it gives the note, and the break keeps a second group from adding another.
    for (const PackageDouble &group : m_model.doubles()) {
        const bool member = std::any_of(group.packages.cbegin(), group.packages.cend(),
                                        [&](const Package &other) { return other.id() == p.id(); });
        if (!member)
            continue;
        auto *note = new PanelNote(PackageTexts::panelNote(p, group), content);
        note->setObjectName(QStringLiteral("doublesNote"));
        note->setFont(PackageLook::font(12));
        note->setWordWrap(true);
        note->setTextFormat(Qt::PlainText);
        note->setContentsMargins(10, 8, 10, 8);
        column->addWidget(note);
        break;
    }
}
