#include "app/window/FolderColumn.h"

#include "browser/views/ArrivalFrame.h"
#include "app/window/PaneBackground.h"
#include "app/window/WindowParts.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/PaneSheets.h"
#include "settings/MotionStyle.h"
#include "settings/ThemePalette.h"
#include "settings/views/WindowCrossFade.h"
#include "platform/FirstFrame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QFrame *divider(QWidget *parent, bool vertical)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QWidget *panePart(WindowParts::PanePart part, ContentState &window, DirectoryModel &pane, QWidget *parent)
{
    const WindowParts::PaneFactory factory = WindowParts::panePart(part);
    return factory ? factory(window, pane, parent) : nullptr;
}

}

FolderColumn::FolderColumn(ContentState &window, DirectoryModel &pane, QWidget *parent, bool inGrid)
    : QWidget(parent), m_window(window), m_pane(&pane), m_row(new QHBoxLayout)
{
    setObjectName(QStringLiteral("folderColumn"));
    setProperty(kCompactProperty, inGrid);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The retro look's top brings the single pane's address row; panes of a grid keep their own bars.
    if (!ThemePalette::current().retroLook || inGrid) {
        if (QWidget *pathBar = panePart(WindowParts::PanePart::pathBar, window, pane, this)) {
            column->addWidget(pathBar);
            column->addWidget(divider(this, false));
        }
    }

    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_content = panePart(WindowParts::PanePart::browserContent, window, pane, this);
    if (!m_content) {
        m_content = new QWidget(this); // no browser views in this build
        m_content->setObjectName(QStringLiteral("browserContent"));
    }
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    PaneBackground::dropIntoCurrentFolder(m_content, &pane);
    PaneBackground::emptySpaceMenu(m_content, &pane);
    m_row->addWidget(m_content, 1);
    column->addLayout(m_row, 1);

    if (QWidget *status = panePart(WindowParts::PanePart::statusBar, window, pane, this)) {
        column->addWidget(divider(this, false));
        column->addWidget(status);
    }

    // The pane's alerts and questions show as sheets on its window.
    new PaneSheets(&pane, this);

    connect(&window, &ContentState::stateChanged, this, &FolderColumn::updateSidePanel);
    connect(&window, &ContentState::previewShownChanged, this, &FolderColumn::updateSidePanel);
    // The pane's first listing brings its side panel in the same turn as its items (the
    // window's state follows a turn later): the first frame has the room the panel takes,
    // and the items are not laid out again once it comes. A long folder's first screenful
    // comes while the folder is still loading, with no change of state.
    for (auto signal : {&DirectoryModel::stateChanged, &DirectoryModel::itemsChanged})
        connect(&pane, signal, this, [this] {
            if (!m_settled)
                updateSidePanel();
        });
    updateSidePanel();
}

void FolderColumn::updateSidePanel()
{
    if (!m_pane)
        return;
    // A panel that comes with the window's first folder is simply there; one that comes later
    // (shown by the user, or for another folder) arrives.
    const bool firstLook = !m_settled;
    if (m_pane->state().isLoaded())
        m_settled = true;
    const ContentState::SidePanel wanted = m_window.active() == m_pane ? m_window.sidePanel() : ContentState::SidePanel::none;
    const auto dropPanels = [this] {
        delete m_frame;
        delete m_panelDivider;
        m_frame = nullptr;
        m_panelDivider = nullptr;
        m_shownPanel = ContentState::SidePanel::none;
    };
    if (wanted == ContentState::SidePanel::none) {
        // Neither panel comes back soon (another view, a grid, no selection and no insights):
        // they go, so nothing hidden follows the pane meanwhile.
        dropPanels();
        return;
    }
    if (wanted == m_shownPanel && m_frame) {
        makeOtherPanelAhead();
        return;
    }
    const bool hadPanel = m_frame && m_shownPanel != ContentState::SidePanel::none;
    const QString folder = m_pane->currentFolder();
    if (!m_frame) {
        // The panel comes into view with the window's arrival for a side panel.
        ArrivalMotion::Options options;
        options.vertical = false;
        options.crossFadesBesideTables = true;
        options.neverBlank = false;
        QPointer<DirectoryModel> pane = m_pane;
        options.showsTable = [pane] {
            return pane && MotionStyles::paneShowsTable(pane->opened() && pane->opened()->kind == OpenedPlace::Kind::search,
                                                        pane->viewMode() == ViewMode::icons);
        };
        options.make = [](std::optional<MotionStyle> style) { return MotionStyles::sidePaneArrival(style); };
        m_frame = new ArrivalFrame(options, this);
        m_frame->setObjectName(QStringLiteral("sidePanelFrame"));
        m_frame->setFixedWidth(kSidePanelWidth);
        m_frame->hide();
    }
    QWidget *panel = panelFor(wanted);
    if (!panel) {
        dropPanels();
        return; // that panel is not part of the program yet
    }
    if (!m_panelDivider) {
        m_panelDivider = divider(this, true);
        m_row->addWidget(m_panelDivider);
        m_row->addWidget(m_frame);
    }
    // The other panel stays, hidden, for the selection to bring back.
    if (QWidget *other = m_frame->child(); other && other != panel)
        other->hide();
    m_frame->setChild(panel);
    panel->show();
    // Shown now rather than on the layout's next turn, so a frame drawn before then has them.
    m_panelDivider->show();
    m_frame->show();
    m_shownPanel = wanted;
    // One panel giving way to the other in the same folder follows the selection, which the
    // rest of the window shows at once: the window is not faded for it.
    const bool bySelection = hadPanel && folder == m_panelFolder;
    m_panelFolder = folder;
    m_frame->arrival()->setCrossFade(bySelection ? std::function<void()>() : WindowCrossFade::forView(this));
    m_frame->arrival()->appeared();
    if (!firstLook)
        m_frame->arrival()->play();
    makeOtherPanelAhead();
}

QWidget *FolderColumn::panelFor(ContentState::SidePanel kind)
{
    QPointer<QWidget> &panel = kind == ContentState::SidePanel::preview ? m_panels.preview : m_panels.insights;
    if (!panel && m_frame && m_pane) {
        const auto part = kind == ContentState::SidePanel::preview ? WindowParts::PanePart::previewPane
                                                                   : WindowParts::PanePart::insightsPanel;
        panel = panePart(part, m_window, *m_pane, m_frame);
        if (panel)
            panel->hide();
    }
    return panel;
}

void FolderColumn::makeOtherPanelAhead()
{
    // The preview beside the insights is made once the window is drawn and the loop is free,
    // so the first selection only shows it.
    if (m_shownPanel != ContentState::SidePanel::insights || m_panels.preview || m_previewAhead || !m_pane
        || !m_pane->showPreview())
        return;
    m_previewAhead = true;
    FirstFrame::whenDrawn(this, [this] {
        QTimer::singleShot(kPreviewAheadMs, this, [this] {
            m_previewAhead = false;
            if (m_frame && m_shownPanel == ContentState::SidePanel::insights && m_pane && m_pane->showPreview())
                panelFor(ContentState::SidePanel::preview);
        });
    });
}
