/*
 * Shows Peek as a dimmed layer over its host widget, with a panel holding a header of actions, the
 * stage, the info drawer and a footer for moving on. The pane's model owns the state: buttons,
 * keys and clicks outside the panel ask its opening() to move or close, and its signals lead back
 * to update_(), which shows, refills or hides the layer to match. The panel is made late and then
 * reused for each file and pane. While Peek is open an application-wide event filter takes its
 * keys before the focused widget sees them.
 */
#include "browser/preview/views/PeekOverlay.h"

#include "browser/menus/FileContextMenu.h"
#include "browser/menus/MenuFeatures.h"
#include "browser/menus/views/ContextMenuView.h"
#include "browser/menus/views/ShareButton.h"
#include "browser/model/DirectoryModel.h"
#include "browser/lookups/StoreLookups.h"
#include "browser/model/InstalledFeatures.h"
#include "browser/preview/PeekKeys.h"
#include "browser/preview/PeekTexts.h"
#include "browser/preview/views/PeekInfo.h"
#include "browser/preview/views/PeekStage.h"
#include "browser/views/ListRows.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/SystemFolderIcon.h"
#include "settings/views/PlainLabels.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString peekText(const char *text)
{
    return QCoreApplication::translate("Peek", text);
}

// Taken from the widget's palette at the time of the call, so a colour stored from it does not
// follow a later change of theme; one asked for while painting does.
QColor primary(const QWidget *widget, qreal opacity)
{
    QColor colour = widget->palette().color(QPalette::WindowText);
    colour.setAlphaF(opacity);
    return colour;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: rgba(128,128,128,60);"));
    return line;
}

// A round button of the footer.
QToolButton *roundButton(QWidget *parent, const QString &symbol, const QString &help, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setIcon(Symbols::icon(symbol));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(28, 28);
    button->setAutoRaise(true);
    button->setToolTip(help);
    button->setAccessibleName(name);
    // A click leaves the keyboard focus where it was. The key filter looks at the focused widget
    // to decide who gets a key, so a button must not become that widget.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral(
        "QToolButton { border: none; border-radius: 14px; background: rgba(128,128,128,36); }"
        "QToolButton:pressed { background: rgba(128,128,128,72); }"));
    return button;
}

// A button of the header: its words beside its symbol, the same words for its tip and a
// screen reader; the keys stay with the stage.
QToolButton *headerButton(QWidget *parent, const QString &text, const char *symbol)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(Symbols::icon(QString::fromLatin1(symbol)));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The menu a header button opens at a press.
QMenu *menuOf(QToolButton *button, const char *name)
{
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    menu->setObjectName(QString::fromLatin1(name));
    button->setMenu(menu);
    return menu;
}

// Matches subclasses and read-only text views too. With no focused widget the casts get null and
// the answer is false.
bool textHasFocus()
{
    QWidget *focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus);
}

}

// The panel: header, stage, footer.
class PeekPanel : public QWidget {
public:
    explicit PeekPanel(QWidget *parent)
        : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto *header = new QHBoxLayout;
        header->setContentsMargins(16, 12, 16, 12);
        header->setSpacing(10);
        m_icon = new QLabel(this);
        m_icon->setFixedSize(32, 32);
        m_icon->setAccessibleName(peekText("File icon"));
        header->addWidget(m_icon);
        auto *names = new QVBoxLayout;
        names->setSpacing(2);
        m_name = new QLabel(this);
        QFont nameFont = m_name->font();
        nameFont.setPixelSize(15);
        nameFont.setWeight(QFont::DemiBold);
        m_name->setFont(nameFont);
        // An explicit minimum replaces the label's own, which would be the width of its text and
        // would let a long name push the buttons out. fitActions() and elideName() count on the
        // same 190.
        m_name->setMinimumWidth(190);
        m_subtitle = new QLabel(this);
        QFont subtitleFont = m_subtitle->font();
        subtitleFont.setPixelSize(12);
        m_subtitle->setFont(subtitleFont);
        m_subtitle->setForegroundRole(QPalette::PlaceholderText);
        names->addWidget(m_name);
        names->addWidget(m_subtitle);
        header->addLayout(names, 1);
        header->addSpacing(12);
        m_infoSwitch = headerButton(this, peekText("Info"), "info.circle");
        m_infoSwitch->setCheckable(true);
        // Set before toggled is connected further down, so taking over the stored setting does not
        // write it back.
        m_infoSwitch->setChecked(AppSettings::shared().peekShowsInfo());
        tipInfoSwitch();
        m_reveal = headerButton(this, peekText("Open Item Location"), "folder");
        m_addToWorkspace = headerButton(this, peekText("Add to Workspace"), "folder.badge.plus");
        m_addToWorkspace->setObjectName(QStringLiteral("peekAddToWorkspace"));
        m_workspaceMenu = menuOf(m_addToWorkspace, "peekWorkspaceMenu");
        // Built as it opens: the workspaces may have changed since Peek opened.
        connect(m_workspaceMenu, &QMenu::aboutToShow, this, [this] { fillWorkspaceMenu(); });
        m_openWith = headerButton(this, peekText("Open With"), "arrow.up.forward.app");
        m_openWith->setObjectName(QStringLiteral("peekOpenWith"));
        m_openWithMenu = menuOf(m_openWith, "peekOpenWithMenu");
        // Built as it opens, from the same lines as the item menu's Open With.
        connect(m_openWithMenu, &QMenu::aboutToShow, this, [this] { fillOpenWithMenu(); });
        m_open = new QPushButton(peekText("Open"), this);
        m_open->setAccessibleName(peekText("Open"));
        m_open->setToolTip(peekText("Open it (Return)"));
        m_open->setDefault(true);
        m_open->setFocusPolicy(Qt::NoFocus);
        // Open first, then the file manager, then the drawer's switch.
        // Share: the sharing services that can take the peeked item.
        ShareButton::Source shareSource;
        // Both functions read the members when they are called, so the button follows the panel
        // from file to file without being wired again. Before the first showItem() the name is
        // empty and there is nothing to share.
        shareSource.pane = [this] { return m_model.data(); };
        shareSource.items = [this] { return m_item.name.isEmpty() ? QStringList() : QStringList{m_item.path()}; };
        m_share = new ShareButton(shareSource, this);
        m_share->setObjectName(QStringLiteral("peekShare"));
        m_share->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_share->setFocusPolicy(Qt::NoFocus);
        header->addWidget(m_open);
        header->addWidget(m_openWith);
        header->addWidget(m_share);
        header->addWidget(m_addToWorkspace);
        header->addWidget(m_reveal);
        header->addWidget(m_infoSwitch);
        m_close = new QToolButton(this);
        tintClose();
        m_close->setIconSize(QSize(11, 11));
        m_close->setFixedSize(26, 26);
        m_close->setToolTip(peekText("Close (Space or Esc)"));
        m_close->setAccessibleName(peekText("Close"));
        m_close->setFocusPolicy(Qt::NoFocus);
        m_close->setStyleSheet(
            QStringLiteral("QToolButton { border: none; border-radius: 13px; background: rgba(128,128,128,20); }"));
        header->addWidget(m_close);
        column->addLayout(header);
        column->addWidget(divider(this));

        m_stage = new PeekStage(this);
        auto *content = new QHBoxLayout;
        content->setContentsMargins(16, 16, 16, 16);
        content->addWidget(m_stage);
        m_info = new PeekInfo(this);
        content->addWidget(m_info);
        column->addLayout(content, 1);
        // The drawer shows while the setting says so; hidden, it reads nothing.
        m_info->setVisible(m_infoSwitch->isChecked());
        // A click only writes the setting; the drawer itself reacts to the setting's change signal
        // below. That way a change made elsewhere has the same effect here, and the round trip
        // ends there, as setChecked() with the value already held emits nothing.
        connect(m_infoSwitch, &QToolButton::toggled, this, [](bool on) { AppSettings::shared().setPeekShowsInfo(on); });
        connect(&AppSettings::shared(), &AppSettings::peekShowsInfoChanged, this, [this] {
            const bool on = AppSettings::shared().peekShowsInfo();
            m_infoSwitch->setChecked(on);
            tipInfoSwitch();
            m_info->setVisible(on);
            // showItem() skips a hidden drawer, so it may still hold an earlier file's facts, or
            // none. Turning it on has to ask for the current item.
            if (on && m_model)
                m_info->setItem(m_item, m_model->services().applicationVersion);
        });
        column->addWidget(divider(this));

        auto *footer = new QHBoxLayout;
        footer->setContentsMargins(0, 9, 0, 9);
        footer->setSpacing(14);
        footer->addStretch();
        m_previous = roundButton(this, QStringLiteral("chevron.left"), peekText("Previous (←)"), peekText("Previous"));
        m_position = new QLabel(this);
        m_position->setForegroundRole(QPalette::PlaceholderText);
        QFont digits = m_position->font();
        digits.setPixelSize(12);
        m_position->setFont(digits);
        m_next = roundButton(this, QStringLiteral("chevron.right"), peekText("Next (→)"), peekText("Next"));
        auto *hint = new QLabel(peekText("← → to move · Space or Esc to close"), this);
        QFont hintFont = hint->font();
        hintFont.setPixelSize(11);
        hint->setFont(hintFont);
        QPalette faint = hint->palette();
        faint.setColor(QPalette::WindowText, primary(this, 0.45));
        hint->setPalette(faint);
        footer->addWidget(m_previous);
        footer->addWidget(m_position);
        footer->addWidget(m_next);
        footer->addWidget(hint);
        footer->addStretch();
        column->addLayout(footer);
        PlainLabels::keep(this); // names are shown as typed
    }

    // Fills the whole panel for one item, whether Peek just opened, moved on or its listing
    // changed. The model and item are stored first because the share button and the menus read
    // them from the members.
    void showItem(DirectoryModel *model, const Peek &peek, const FileItem &item)
    {
        m_model = model;
        m_item = item;
        const QIcon icon = item.isFolder || item.isLinkToFolder() ? Symbols::icon(QStringLiteral("folder"))
                                                                 : SystemFolderIcon::fileIconForName(item.name);
        // Rendered for the screen's pixel ratio: 32 points become 64 pixels at a ratio of 2.
        m_icon->setPixmap(icon.pixmap(QSize(32, 32), devicePixelRatioF()));
        m_fullName = PathText::shown(item.name);
        elideName();
        m_subtitle->setText(subtitle(item));
        m_position->setText(PeekTexts::positionText(peek));
        // The index counts from 0. Of three files, the first allows only Next and the last, index
        // 2, only Previous; a single file disables both.
        m_previous->setEnabled(peek.index >= 1);
        m_next->setEnabled(peek.index < peek.paths.size() - 1);
        setAccessibleName(peekText("Peek: %1").arg(PathText::shown(item.name)));
        // A folder opens here; with no applications' feature in the program there is no list.
        m_openWith->setVisible(!(item.isFolder || item.isLinkToFolder()) && opensWith());
        // Must follow the line that shows or hides Open With, since a hidden button is left out of
        // the sum.
        fitActions();
        m_stage->setPane(model);
        m_stage->setItem(item);
        // On the first peek the overlay is filled before it is shown, so isVisible() would still
        // be false. isVisibleTo() asks whether the drawer will show once the panel does.
        if (m_info->isVisibleTo(this))
            m_info->setItem(item, model ? model->services().applicationVersion : FileInfo::AppVersion());
        m_share->refresh();
    }

    // "Kind · 3 items · 12 KB · Today, 10:32"
    static QString subtitle(const FileItem &item)
    {
        // Parts that are not known are left out rather than shown empty: the count appears only
        // for a folder that has one. Size is tested for presence, not value, so a size of 0 is
        // still written, while a directory of unknown size gets no size part.
        QStringList parts{item.kind};
        if ((item.isFolder || item.isLinkToFolder()) && item.itemCount())
            parts << PeekTexts::itemCountText(*item.itemCount());
        if (item.size || !item.isDirectoryOnDisk)
            parts << ListRows::itemText(item, ListRows::Column::size);
        parts << ListRows::listDateText(item.modified);
        return parts.join(QStringLiteral(" · "));
    }

    PeekStage *stage() const { return m_stage; }
    PeekInfo *info() const { return m_info; }
    QToolButton *infoSwitch() const { return m_infoSwitch; }
    QToolButton *reveal() const { return m_reveal; }
    QToolButton *addToWorkspace() const { return m_addToWorkspace; }
    ShareButton *share() const { return m_share; }
    QMenu *workspaceMenu() const { return m_workspaceMenu; }

    // One row per active workspace adding the shown item alone (Peek stays open), a
    // divider when there is one, then New Workspace… with the item, which closes Peek.
    void fillWorkspaceMenu()
    {
        m_workspaceMenu->clear();
        // The rows keep their own guarded pointer, path and workspace id, so each acts on the item
        // the menu was filled for. The pointer turns null if the pane goes away before the row is
        // chosen.
        QPointer<DirectoryModel> model = m_model;
        const QString path = m_item.path();
        const bool canAdd = bool(MenuFeatures::current().addToWorkspace);
        const QList<StoreLookups::WorkspaceInfo> workspaces = StoreLookups::shared().active();
        for (const StoreLookups::WorkspaceInfo &workspace : workspaces) {
            QAction *row = m_workspaceMenu->addAction(workspace.name);
            row->setEnabled(canAdd);
            connect(row, &QAction::triggered, this, [model, path, id = workspace.id] {
                if (model)
                    MenuFeatures::addToWorkspace(id, *model, {path});
            });
        }
        if (!workspaces.isEmpty())
            m_workspaceMenu->addSeparator();
        QAction *create = m_workspaceMenu->addAction(peekText("New Workspace…"));
        // The menu rule is asked about the model, so this row can be disabled while the workspace
        // rows above are enabled, and the other way round.
        create->setEnabled(model && MenuFeatures::isEnabled(QStringLiteral("newWorkspaceWithItems"), *model));
        connect(create, &QAction::triggered, this, [model, path] {
            if (!model)
                return;
            // The path was copied when the menu was filled, so the command still has its item
            // after Peek has closed.
            model->opening().closePeek();
            MenuFeatures::runOn(QStringLiteral("newWorkspaceWithItems"), *model, {path});
        });
    }
    QToolButton *openWith() const { return m_openWith; }
    QMenu *openWithMenu() const { return m_openWithMenu; }

    // The applications for the shown file alone; choosing one leaves Peek open.
    void fillOpenWithMenu()
    {
        m_openWithMenu->clear();
        if (!m_model)
            return;
        const std::optional<QList<MenuLine>> lines =
            MenuFeatures::entryLines(MenuEntry::openWith, *m_model, {m_item.path()});
        if (!lines || lines->isEmpty())
            return;
        // When the first line is a submenu, its children are put straight into this menu, so the
        // applications are one press away instead of behind a second Open With. Lines that already
        // come flat are used as they are.
        ContextMenus::fillLines(*m_openWithMenu, m_model, lines->constFirst().kind == MenuLine::Kind::submenu
                                                             ? lines->constFirst().children
                                                             : *lines);
    }
    bool opensWith() const { return bool(MenuFeatures::current().entryLines); }
    QToolButton *previous() const { return m_previous; }
    QToolButton *next() const { return m_next; }
    QToolButton *close() const { return m_close; }
    QPushButton *open() const { return m_open; }
    const FileItem &item() const { return m_item; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Moved in by half a pixel so the outline, one wide and centred on the path, fills whole
        // pixels instead of blurring over two. The corners outside the shape stay unpainted and
        // show the dimmed layer behind.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        painter.fillPath(shape, palette().color(QPalette::Window));
        painter.setPen(QPen(primary(this, 0.1), 1));
        painter.drawPath(shape);
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // The close icon is drawn in a fixed colour when it is made, so a change of theme needs a
        // new one. The null test covers a palette event that arrives before the constructor has
        // made the button.
        if (event->type() == QEvent::PaletteChange && m_close)
            tintClose();
    }
    // Clicks inside the panel never reach the backdrop.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        fitActions();
        elideName();
    }

private:
    // The actions with their words when the row has room beside the icon, the name's
    // 190 points and the close button; else their symbols alone.
    void fitActions()
    {
        QList<QToolButton *> worded{m_infoSwitch, m_share, m_addToWorkspace, m_reveal};
        // isHidden() tells whether the button itself was hidden. isVisible() would also be false
        // while the panel is not yet on screen, and the button would be missed in the first fit.
        if (!m_openWith->isHidden())
            worded << m_openWith;
        // Sets the style and then measures, in that order, because a button's size hint depends on
        // its style. The 10 is the header's spacing in front of each button. Open is counted too
        // but always keeps its word.
        auto row = [&](Qt::ToolButtonStyle style) {
            int width = m_open->sizeHint().width();
            for (QToolButton *b : worded) {
                b->setToolButtonStyle(style);
                width += b->sizeHint().width() + 10;
            }
            return width;
        };
        // Left margin, icon, gap, name, extra space, gap before the close button, that button and
        // the right margin: 312 in all. At the narrowest panel, 320, only 8 are left for the
        // actions, so they drop to symbols. A change to the header's sizes has to be repeated
        // here.
        const int fixed = 16 + 32 + 10 + 190 + 12 + 10 + 26 + 16;
        // The first call leaves the words on while it measures; the second is made only for its
        // effect on the buttons. Starting from words each time lets them come back when the panel
        // grows.
        if (fixed + row(Qt::ToolButtonTextBesideIcon) > width())
            row(Qt::ToolButtonIconOnly);
    }
    // The help says what a click does now.
    void tipInfoSwitch()
    {
        m_infoSwitch->setToolTip(m_infoSwitch->isChecked() ? peekText("Hide Info") : peekText("Show Info"));
    }
    // In the text's colour: the theme's own close icon is red, which reads as a warning.
    void tintClose()
    {
        m_close->setIcon(Symbols::icon(QStringLiteral("xmark"), palette().color(QPalette::WindowText)));
    }
    void elideName()
    {
        // Cut from the stored full name and not from the label's text, so a wider panel shows more
        // of it again. The floor of 190 gives a sensible cut before the layout has sized the
        // label. The middle is dropped, which keeps the extension in sight.
        m_name->setText(m_name->fontMetrics().elidedText(m_fullName, Qt::ElideMiddle, std::max(190, m_name->width())));
        m_name->setToolTip(PlainLabels::tip(m_fullName));
    }

    QPointer<DirectoryModel> m_model;
    FileItem m_item;
    QString m_fullName;
    QLabel *m_icon = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_subtitle = nullptr;
    QPushButton *m_open = nullptr;
    QToolButton *m_close = nullptr;
    PeekStage *m_stage = nullptr;
    PeekInfo *m_info = nullptr;
    QToolButton *m_infoSwitch = nullptr;
    QToolButton *m_reveal = nullptr;
    QToolButton *m_addToWorkspace = nullptr;
    ShareButton *m_share = nullptr;
    QMenu *m_workspaceMenu = nullptr;
    QToolButton *m_openWith = nullptr;
    QMenu *m_openWithMenu = nullptr;
    QToolButton *m_previous = nullptr;
    QLabel *m_position = nullptr;
    QToolButton *m_next = nullptr;
};

PeekOverlay::PeekOverlay(QWidget *host, std::function<DirectoryModel *()> pane, Reveal reveal)
    : QWidget(host)
    , m_pane(std::move(pane))
    , m_reveal(std::move(reveal))
{
    setObjectName(QStringLiteral("peekOverlay"));
    setAccessibleName(peekText("Peek"));
    // With an overlay to show it, Space and Quick Look may open Peek in the views.
    InstalledFeatures::install(InstalledFeatures::Feature::peek);
    // This filter on the host serves to follow its size and stays for good; the one for keys is
    // put on the application only while Peek is open.
    host->installEventFilter(this);
    // A child made before its parent is shown would appear together with it, unless it is hidden
    // explicitly.
    hide();
    refresh();
}

PeekPanel *PeekOverlay::builtPanel() const
{
    // Made the first time a file is peeked (or a part of it is asked for): a window that
    // never peeks never builds its stage and players.
    if (m_panel)
        return m_panel;
    auto *self = const_cast<PeekOverlay *>(this);
    m_panel = new PeekPanel(self);
    // The handlers look up m_model at the moment of the click, so they are connected once and
    // still reach the right pane after refresh() has switched to another.
    connect(m_panel->previous(), &QToolButton::clicked, self, [self] {
        if (self->m_model)
            self->m_model->opening().movePeek(-1);
    });
    connect(m_panel->next(), &QToolButton::clicked, self, [self] {
        if (self->m_model)
            self->m_model->opening().movePeek(1);
    });
    connect(m_panel->close(), &QToolButton::clicked, self, [self] {
        if (self->m_model)
            self->m_model->opening().closePeek();
    });
    // Opening goes through the pane's own rules: a program is never started unasked.
    connect(m_panel->open(), &QPushButton::clicked, self, [self] {
        if (!self->m_model)
            return;
        // Copied before Peek closes, because the opening's peeked item belongs to the open Peek.
        // Closing first also means the file opens with the layer already gone.
        const std::optional<FileItem> item = self->m_model->opening().peekedItem();
        self->m_model->opening().closePeek();
        if (item)
            self->m_model->opening().open(*item);
    });
    connect(m_panel->reveal(), &QToolButton::clicked, self, [self] {
        const std::optional<FileItem> item = self->m_model ? self->m_model->opening().peekedItem() : std::nullopt;
        if (!item)
            return;
        // With a hook the item is handed over and Peek stays open; without one this pane itself
        // goes to the folder, so Peek closes first.
        if (self->m_reveal.show) {
            self->m_reveal.show({item->path()});
            return;
        }
        // The file's own folder in this pane, with it selected; Peek closes as the folder changes.
        QPointer<DirectoryModel> model = self->m_model;
        model->opening().closePeek();
        if (model)
            FileContextMenu::showInEnclosingFolder(*model, {item->path()});
    });
    return m_panel;
}

PeekOverlay::~PeekOverlay()
{
    // Takes the overlay out of the application's event filters if it is destroyed while Peek is
    // open.
    setFiltering(false);
}

PeekStage *PeekOverlay::stage() const
{
    // Goes through builtPanel(), so asking for the stage makes the panel if nothing was peeked
    // yet.
    return builtPanel()->stage();
}

PeekInfo *PeekOverlay::info() const
{
    return builtPanel()->info();
}

QToolButton *PeekOverlay::infoSwitch() const
{
    return builtPanel()->infoSwitch();
}

QToolButton *PeekOverlay::revealButton() const
{
    return builtPanel()->reveal();
}

QToolButton *PeekOverlay::addToWorkspaceButton() const
{
    return builtPanel()->addToWorkspace();
}

QToolButton *PeekOverlay::shareButton() const
{
    return m_panel->share();
}

QToolButton *PeekOverlay::openWithButton() const
{
    return m_panel->openWith();
}

QWidget *PeekOverlay::panel() const
{
    return builtPanel();
}

QRect PeekOverlay::panelRect(const QSize &space)
{
    // Leaves 30 on each side within limits. A host of 1000 by 700 gives 940 by 640 at (30, 30); at
    // 1600 by 900 the width stops at 1120 and x becomes 240. Below the minimum the panel keeps its
    // size and overhangs: for 300 by 200 it is 320 by 300 at (-10, -50).
    const int width = std::min(std::max(space.width() - 60, 320), 1120);
    const int height = std::max(space.height() - 60, 300);
    return QRect((space.width() - width) / 2, (space.height() - height) / 2, width, height);
}

// Asks which pane is current and follows it. The old pane's connections are dropped first, so its
// later changes cannot redraw a Peek that now belongs to another pane. The display is brought up
// to date even when the pane is the same.
void PeekOverlay::refresh()
{
    DirectoryModel *model = m_pane ? m_pane() : nullptr;
    if (model != m_model) {
        for (const QMetaObject::Connection &c : std::as_const(m_connections))
            disconnect(c);
        m_connections.clear();
        m_model = model;
        if (model) {
            m_connections << connect(&model->opening(), &PaneOpening::peekChanged, this, &PeekOverlay::update_)
                          << connect(model, &DirectoryModel::itemsChanged, this, &PeekOverlay::update_);
        }
    }
    update_();
}

void PeekOverlay::update_()
{
    const std::optional<Peek> peek = m_model ? m_model->opening().peek() : std::nullopt;
    const std::optional<FileItem> item = peek ? m_model->opening().peekedItem() : std::nullopt;
    // A peek whose item can no longer be found counts as closed here. As the pane's itemsChanged
    // also leads to this point, a new listing can hide the layer as well as refresh it.
    if (!peek || !item) {
        setFiltering(false);
        // The test comes before builtPanel(), so the first call, made by the constructor, does not
        // build a panel just to clear it.
        if (isVisible()) {
            // The picture must be taken while the overlay is still visible and the stage still
            // holds its content; after the next two lines there would be nothing to fade.
            fadeOutPicture();
            hide();
            builtPanel()->stage()->clear();
        }
        return;
    }
    // The overlay takes the host's full size first, because the panel's place is worked out from
    // the overlay's own size.
    if (QWidget *host = parentWidget())
        setGeometry(host->rect());
    PeekPanel *panel = builtPanel();
    panel->setGeometry(panelRect(size()));
    panel->showItem(m_model, *peek, *item);
    // Without a file manager to answer, the button would do nothing.
    // Offered where the pane lists the file away from its folder (search results).
    const bool shownHere = !m_reveal.show && FileContextMenu::showsInOwnFolder(*m_model, {item->path()});
    // With a hook to show files, the button is enabled unless the hook's own check says no; a hook
    // without a check counts as ready. Without a hook it is enabled only if the pane does not
    // already list the file in its folder.
    panel->reveal()->setEnabled(m_reveal.show ? (!m_reveal.answers || m_reveal.answers()) : !shownHere);
    const QString why = shownHere ? FileContextMenu::shownInOwnFolderReason() : QString();
    // Written on every update, since the reason for one file must not stay on the next. The
    // accessible name holds the button's ordinary words and serves as the tip when there is no
    // reason.
    panel->reveal()->setToolTip(why.isEmpty() ? panel->reveal()->accessibleName() : why);
    panel->reveal()->setAccessibleDescription(why);
    // Greyed out while the workspaces are not in the program.
    panel->addToWorkspace()->setEnabled(bool(MenuFeatures::current().addToWorkspace));
    setFiltering(true);
    // Only a hidden overlay fades in; moving to the next file refills the panel in place. The
    // effect is set up before show(), so the first frame is already transparent and does not
    // flash.
    if (!isVisible()) {
        fadeIn();
        show();
        raise();
    }
}

void PeekOverlay::fadeIn()
{
    if (SystemLook::shared().reduceMotion())
        return;
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    // The animation belongs to the effect, so replacing or removing the effect ends it too.
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(kFadeMs);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Drawn plainly once shown: the stage's video and pictures need no effect.
    connect(fade, &QPropertyAnimation::finished, this, [this, effect] {
        if (graphicsEffect() == effect)
            setGraphicsEffect(nullptr);
    });
    fade->start();
}

void PeekOverlay::fadeOutPicture()
{
    QWidget *host = parentWidget();
    if (!host || SystemLook::shared().reduceMotion())
        return;
    // Peek is closed at once; what it showed fades away over the window.
    auto *picture = new QLabel(host);
    picture->setObjectName(QStringLiteral("peekFadingOut"));
    // Clicks go through the fading picture to the window below, which is usable again as soon as
    // Peek has closed.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setAccessibleName(peekText("Peek"));
    picture->setPixmap(grab());
    picture->setGeometry(geometry());
    auto *effect = new QGraphicsOpacityEffect(picture);
    picture->setGraphicsEffect(effect);
    picture->show();
    picture->raise();
    auto *fade = new QPropertyAnimation(effect, "opacity", picture);
    fade->setDuration(kFadeMs);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // The effect and the animation are children of the picture or held by it, so deleting the
    // picture clears up all three.
    connect(fade, &QPropertyAnimation::finished, picture, &QObject::deleteLater);
    fade->start();
}

void PeekOverlay::setFiltering(bool on)
{
    // Called on every update, so it acts on a change only. Installing a filter again would move it
    // ahead of the application's other filters.
    if (on == m_filtering)
        return;
    m_filtering = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// Serves two filters: the host's, for its resizes, and the application's, for keys while Peek is
// open. The resize test stands first because everything after it is about keys. Returning false
// lets an event go on to its receiver.
bool PeekOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        builtPanel()->setGeometry(panelRect(size()));
        return false;
    }
    if (!m_filtering || !m_model || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return false;
    // Only keys of this window; keys of another window go on.
    auto *target = qobject_cast<QWidget *>(watched);
    // An open menu is a window of its own, so arrows, Return and Escape pressed in Open With or
    // the workspace menu stay with the menu.
    if (!target || target->window() != window())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    static const QList<int> taken{Qt::Key_Space, Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Left,
                                  Qt::Key_Right};
    if (!taken.contains(key->key()))
        return false;
    const bool escape = key->key() == Qt::Key_Escape;
    // The key travels up from the focused widget: ask the focused one.
    const QWidget *focus = QApplication::focusWidget();
    if (escape && (focus ? focus : target)->property(PeekKeys::kTakesEscape).toBool())
        return false;
    // A widget can claim keys for itself through these properties, Escape by a flag of its own and
    // others by a list. Without the property the list is empty and Peek takes the key. The event's
    // receiver stands in when nothing has focus.
    if ((focus ? focus : target)->property(PeekKeys::kTakesKeys).value<QList<int>>().contains(key->key()))
        return false;
    // Qt sends this event ahead of a key press to ask whether the key is wanted as plain input.
    // Accepting it keeps shortcuts from firing, and the press that follows comes through here
    // again and reaches PeekKeys::handle(). Space is claimed this way unless a text field has
    // focus; Ctrl+Left is left to the window. Shift is not among the modifiers tested, so
    // Shift+Space is claimed like Space.
    if (event->type() == QEvent::ShortcutOverride) {
        // Peek's keys reach Peek, not the window's shortcuts; Escape closes it even from
        // its search field.
        if ((escape || !textHasFocus()) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            event->accept();
            return true;
        }
        return false;
    }
    QPointer<DirectoryModel> model = m_model;
    // The result decides whether the press ends here or goes on to the focused widget, which is
    // how typing in a text field can still get its keys.
    return PeekKeys::handle(key->key(), key->modifiers(), textHasFocus(), *model);
}

void PeekOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool dark = palette().color(QPalette::Window).lightnessF() < 0.5;
    // Black at about 50 percent over a dark theme and 28 percent over a light one.
    painter.fillRect(rect(), QColor(0, 0, 0, dark ? 128 : 71));
    // A soft shadow under the panel, 20 points down.
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(builtPanel()->geometry()).translated(0, 20);
    // Twelve filled shapes, each a little larger, lie on top of each other at under 3 percent
    // black. Near the panel all of them add up to roughly 28 percent, and at the rim only the last
    // one counts, which gives the soft edge. The largest reaches 20 past the moved panel on each
    // side, so the shadow ends level with the panel's top and 40 below its bottom. The corner
    // radius grows along to keep the curves parallel.
    for (int i = 0; i < 12; ++i) {
        QPainterPath ring;
        const qreal grow = 40.0 * (i + 1) / 12;
        ring.addRoundedRect(panel.adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), 16 + grow / 2, 16 + grow / 2);
        painter.fillPath(ring, QColor(0, 0, 0, 7));
    }
}

void PeekOverlay::mousePressEvent(QMouseEvent *event)
{
    // Accepted wherever it lands, so a press on the dimmed area does not travel on to the host.
    event->accept();
    // The position and the panel's geometry are both in the overlay's coordinates, so they can be
    // compared directly. Any mouse button outside the panel closes Peek.
    if (m_model && !builtPanel()->geometry().contains(event->position().toPoint()))
        m_model->opening().closePeek();
}
