#include "app/window/FolderColumn.h"

#include "browser/views/ArrivalFrame.h"
#include "app/window/PaneBackground.h"
#include "app/window/WindowParts.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/PaneSheets.h"
#include "settings/MotionStyle.h"
#include "settings/ThemePalette.h"
#include "settings/views/WindowCrossFade.h"

#include <QFrame>
#include <QHBoxLayout>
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
    // and the items are not laid out again once it comes.
    connect(&pane, &DirectoryModel::stateChanged, this, [this] {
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
    if (wanted == m_shownPanel && (wanted == ContentState::SidePanel::none || m_panel))
        return;
    delete m_panel;
    delete m_panelDivider;
    m_panel = nullptr;
    m_panelDivider = nullptr;
    m_shownPanel = ContentState::SidePanel::none;
    if (wanted == ContentState::SidePanel::none)
        return;
    const auto part = wanted == ContentState::SidePanel::preview ? WindowParts::PanePart::previewPane
                                                                 : WindowParts::PanePart::insightsPanel;
    // The panel comes into view with the window's arrival for a side panel.
    ArrivalMotion::Options options;
    options.vertical = false;
    options.onAppear = !firstLook;
    options.crossFadesBesideTables = true;
    options.neverBlank = false;
    QPointer<DirectoryModel> pane = m_pane;
    options.showsTable = [pane] {
        return pane && MotionStyles::paneShowsTable(pane->opened() && pane->opened()->kind == OpenedPlace::Kind::search,
                                                    pane->viewMode() == ViewMode::icons);
    };
    options.make = [](std::optional<MotionStyle> style) { return MotionStyles::sidePaneArrival(style); };
    auto *frame = new ArrivalFrame(options, this);
    frame->setObjectName(QStringLiteral("sidePanelFrame"));
    QWidget *panel = panePart(part, m_window, *m_pane, frame);
    if (!panel) {
        delete frame;
        return; // that panel is not part of the program yet
    }
    m_panel = frame;
    m_panelDivider = divider(this, true);
    frame->setFixedWidth(kSidePanelWidth);
    frame->setChild(panel);
    frame->arrival()->setCrossFade(WindowCrossFade::forView(this));
    m_row->addWidget(m_panelDivider);
    m_row->addWidget(frame);
    // Shown now rather than on the layout's next turn, so a frame drawn before then has them.
    m_panelDivider->show();
    frame->show();
    m_shownPanel = wanted;
    frame->arrival()->appeared();
}
