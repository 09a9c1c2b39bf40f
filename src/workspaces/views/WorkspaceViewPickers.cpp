/*
 * Builds a row of icon buttons that write app-wide workspace settings and mirror them back. A
 * click writes to AppSettings, whose change signals run refresh, and refresh checks the buttons
 * that match the stored values. The groups use enum values as button ids, so an id converts
 * straight to a setting and back. Icons are drawn separately by setColour, from the symbol name
 * each button carries as a property.
 */
#include "workspaces/views/WorkspaceViewPickers.h"

#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/IconSize.h"
#include "settings/views/ViewColours.h"
#include "workspaces/views/WorkspaceLook.h"

#include <QBoxLayout>
#include <algorithm>
#include <QButtonGroup>
#include <QEvent>
#include <QToolButton>

namespace {

struct SizeSegment {
    IconSize size;
    const char *symbol;
};
constexpr SizeSegment kSizeSegments[] = {
    {IconSize::small, "square.grid.4x3.fill"},
    {IconSize::medium, "square.grid.3x3.fill"},
    {IconSize::large, "square.grid.2x2.fill"},
};

struct LookSegment {
    WorkspaceViewPickers::Look look;
    const char *title;
    const char *comment;
    const char *symbol;
};
// Titles are only marked for translation here. The constructor passes them through tr when it
// makes each button, because a constexpr table cannot hold translated text.
constexpr LookSegment kLookSegments[] = {
    {WorkspaceViewPickers::Look::list, QT_TRANSLATE_NOOP("WorkspaceViewPickers", "List"),
     "Workspace view picker: folders, documents and links as a list", "list.bullet"},
    {WorkspaceViewPickers::Look::tiles, QT_TRANSLATE_NOOP("WorkspaceViewPickers", "Tiles"),
     "Workspace view picker: folders, documents and links as tiles", "square.grid.2x2"},
    {WorkspaceViewPickers::Look::cards, QT_TRANSLATE_NOOP("WorkspaceViewPickers", "Cards"),
     "Workspace view picker: folders, documents and links as cards", "rectangle.grid.2x2"},
};

// Returns a button without an icon. The symbol name is kept as a property so that setColour can
// draw the icon again whenever the tint changes. An icon-only button shows no text, so the title
// serves as tool tip and accessible name.
QToolButton *segment(const char *symbol, const QString &title, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setProperty("symbol", QString::fromLatin1(symbol));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIconSize(QSize(14, 14));
    button->setToolTip(title);
    button->setAccessibleName(title);
    return button;
}

}

WorkspaceViewPickers::Look WorkspaceViewPickers::lookOf(const AppSettings &settings)
{
    // Checked first because the cards setting may still be on from an earlier choice: with tiles
    // off and cards on, the look is list.
    if (!settings.workspaceDocumentsAsTiles())
        return Look::list;
    return settings.workspaceTilesAsCards() ? Look::cards : Look::tiles;
}

void WorkspaceViewPickers::choose(AppSettings &settings, Look look)
{
    settings.setWorkspaceDocumentsAsTiles(look != Look::list);
    settings.setWorkspaceLinksAsTiles(look != Look::list);
    // Choosing the list leaves the cards setting as it was. Going from cards to list therefore
    // stores tiles off and cards on, which lookOf reads as list.
    if (look != Look::list)
        settings.setWorkspaceTilesAsCards(look == Look::cards);
}

WorkspaceViewPickers::WorkspaceViewPickers(AppSettings &settings, quint32 colour, QWidget *parent)
    : WorkspaceViewPickers(settings, colour, {Part::sizes, Part::looks, Part::changedLately}, parent)
{
}

// Both groups exist whichever parts are named, so sizeButtons and lookButtons can return empty
// lists. m_sizes and m_changedLately stay null when their part is left out.
WorkspaceViewPickers::WorkspaceViewPickers(AppSettings &settings, quint32 colour, std::initializer_list<Part> parts,
                                           QWidget *parent)
    : QWidget(parent), m_settings(settings), m_sizeGroup(new QButtonGroup(this)), m_lookGroup(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("workspaceViewPickers"));
    const auto has = [&parts](Part part) { return std::find(parts.begin(), parts.end(), part) != parts.end(); };
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    if (has(Part::sizes)) {
        m_sizes = new QWidget(this);
        auto *sizes = new QHBoxLayout(m_sizes);
        sizes->setContentsMargins(0, 0, 0, 0);
        sizes->setSpacing(0);
        m_sizes->setAccessibleName(tr("Size", "The workspace view picker of folder and card sizes"));
        for (const SizeSegment &s : kSizeSegments) {
            auto *button = segment(s.symbol, IconSizes::title(s.size), m_sizes);
            m_sizeGroup->addButton(button, int(s.size));
            sizes->addWidget(button);
        }
        row->addWidget(m_sizes);
    }

    if (has(Part::looks)) {
        auto *looks = new QWidget(this);
        looks->setAccessibleName(tr("Folders, Documents and Links", "The workspace view picker of looks"));
        looks->setToolTip(tr("Folders, documents and links as a list, as tiles, or as cards, in every workspace",
                             "Help tag of the workspace view picker of looks"));
        auto *lookRow = new QHBoxLayout(looks);
        lookRow->setContentsMargins(0, 0, 0, 0);
        lookRow->setSpacing(0);
        for (const LookSegment &l : kLookSegments) {
            auto *button = segment(l.symbol, tr(l.title, l.comment), looks);
            m_lookGroup->addButton(button, int(l.look));
            lookRow->addWidget(button);
        }
        row->addWidget(looks);
    }

    if (has(Part::changedLately)) {
        m_changedLately = segment("sidebar.right",
                                  tr("Changed Lately", "The workspace view toggle of the changed-lately column"), this);
        m_changedLately->setToolTip(tr("Show what changed lately in this workspace’s folders and files, on the right",
                                       "Help tag of the changed-lately toggle"));
        row->addWidget(m_changedLately);
        connect(m_changedLately, &QToolButton::clicked, this, [this](bool on) { m_settings.setShowsWorkspaceRecent(on); });
    }
    setColour(colour);

    // The click handlers only write settings. idClicked and clicked come from the user, not from
    // setChecked, so refresh can check buttons without writing the settings again.
    connect(m_sizeGroup, &QButtonGroup::idClicked, this, [this](int id) { m_settings.setWorkspaceFolderSize(IconSize(id)); });
    connect(m_lookGroup, &QButtonGroup::idClicked, this, [this](int id) { choose(m_settings, Look(id)); });
    for (auto signal : {&AppSettings::workspaceFolderSizeChanged, &AppSettings::workspaceDocumentsAsTilesChanged,
                        &AppSettings::workspaceTilesAsCardsChanged, &AppSettings::showsWorkspaceRecentChanged})
        connect(&settings, signal, this, &WorkspaceViewPickers::refresh);
    refresh();
}

QList<QToolButton *> WorkspaceViewPickers::sizeButtons() const
{
    QList<QToolButton *> out;
    for (QAbstractButton *b : m_sizeGroup->buttons())
        out << static_cast<QToolButton *>(b);
    return out;
}

QList<QToolButton *> WorkspaceViewPickers::lookButtons() const
{
    QList<QToolButton *> out;
    for (QAbstractButton *b : m_lookGroup->buttons())
        out << static_cast<QToolButton *>(b);
    return out;
}

void WorkspaceViewPickers::setColour(quint32 colour)
{
    // m_tinted lets the first call through even when the colour is 0, which equals the initial
    // m_colour. Later calls with the same colour skip redrawing the icons.
    if (m_tinted && colour == m_colour)
        return;
    m_colour = colour;
    m_tinted = true;
    // The workspace's colour, shaded where the symbol would not stand out on its button.
    const QColor window = palette().color(QPalette::Window);
    const QColor tint = ViewColours::readable(WorkspaceLook::rgb(colour),
                                              ViewColours::over(ViewColours::withAlpha(WorkspaceLook::rgb(colour), 0.22), window), 3.0);
    // HexArgb keeps the alpha in the colour's name, so a checked button shows a see-through tint
    // instead of a solid block.
    const QString checked = QStringLiteral("QToolButton { border-radius: 5px; padding: 3px; }"
                                           "QToolButton:checked { background: %1; }")
                                .arg(ViewColours::withAlpha(tint, 0.22).name(QColor::HexArgb));
    QList<QToolButton *> buttons = sizeButtons() + lookButtons();
    if (m_changedLately)
        buttons.append(m_changedLately);
    for (QToolButton *button : buttons) {
        button->setIcon(Symbols::icon(button->property("symbol").toString(), tint));
        button->setStyleSheet(checked);
    }
}

void WorkspaceViewPickers::changeEvent(QEvent *event)
{
    // The tint depends on the palette's window colour, so a new palette needs new icons even for
    // the same workspace colour. Clearing m_tinted gets past the early return in setColour. Before
    // the first tint there is nothing to redo.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_tinted) {
        m_tinted = false;
        setColour(m_colour);
    }
}

void WorkspaceViewPickers::refresh()
{
    // button() gives null for an id the group lacks, as when the part was left out. The groups are
    // exclusive, so checking one button unchecks the previous one.
    if (QAbstractButton *b = m_sizeGroup->button(int(m_settings.workspaceFolderSize())))
        b->setChecked(true);
    if (QAbstractButton *b = m_lookGroup->button(int(lookOf(m_settings))))
        b->setChecked(true);
    if (m_changedLately)
        m_changedLately->setChecked(m_settings.showsWorkspaceRecent());
    if (!m_sizes)
        return;
    // Sizes apply to tiles and cards, so the size picker hides while the look is list. Its tool
    // tip speaks of cards or folders to suit the look.
    m_sizes->setVisible(m_settings.workspaceDocumentsAsTiles());
    m_sizes->setToolTip(m_settings.workspaceTilesAsCards()
                            ? tr("Small, medium or large cards, in every workspace", "Help tag of the size picker")
                            : tr("Small, medium or large folders, in every workspace", "Help tag of the size picker"));
}
