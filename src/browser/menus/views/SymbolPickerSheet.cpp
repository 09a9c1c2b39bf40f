/*
 * Builds the sheet in which a user picks a symbol for one or more folders, and ties it to the
 * pane's request for it. attach() listens for request changes and creates, replaces or closes the
 * sheet to match. Pointer movement over the buttons goes through eventFilter() to setHovered(),
 * which redraws the preview without storing anything. Clicks on the symbols, Automatic and Cancel
 * end in finish(), which clears the request before it closes the sheet and stores a choice. The
 * pane may go away while the sheet is open, so it is held in a QPointer and tested before use.
 */
#include "browser/menus/views/SymbolPickerSheet.h"

#include "browser/menus/FileContextMenu.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/PaneSheetHost.h"
#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/FolderPalette.h"
#include "settings/FolderSymbols.h"
#include "settings/ThemePalette.h"
#include "settings/views/PlainLabels.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

SymbolPickerSheet::SymbolPickerSheet(DirectoryModel *pane, const SymbolPickerRequest &request, QWidget *parent)
    : QDialog(parent), m_pane(pane), m_request(request)
{
    setObjectName(QStringLiteral("symbolPicker"));
    setWindowTitle(tr("Choose Symbol"));
    setWindowModality(Qt::WindowModal);
    // The width follows from the grid: nine cells of 40 and eight gaps of 8 make 424, and the two
    // side margins of 20 bring it to 464. Changing the cell size, spacing, margins or column count
    // means changing this number too.
    setFixedWidth(464);
    const ViewLook look = ViewLook::current(parent);

    // Stays empty without a pane, with an empty request, or when the first folder is not among the
    // pane's listed items. The code below treats that as "nothing known about the folder" and
    // still builds the whole sheet.
    std::optional<FileItem> item;
    if (pane && !request.folders.isEmpty())
        for (const FileItem &listed : pane->items())
            if (listed.path() == request.folders.first())
                item = listed;
    QString reasonText;
    // The automatic symbol and its reason belong to one folder, so they are worked out for a
    // request of exactly one. With several folders m_automaticSymbol stays empty: the Automatic
    // button then has no icon or reason, and hovering it leaves the preview alone.
    if (item && request.folders.size() == 1) {
        const auto [symbol, reason] = FolderSymbols::automaticFolderSymbol(QUrl::fromLocalFile(item->path()),
                                                                          QFileInfo(item->path()).fileName(),
                                                                          item->contents());
        if (symbol) {
            m_automaticSymbol = symbol;
            reasonText = reason.text();
        }
    }
    // An empty string matches no name in the catalogue, so no cell is marked as current for a
    // folder without a picked symbol.
    const QString current = item ? item->pickedSymbol() : QString();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("preview"));
    m_icon->setFixedSize(64, 57);
    header->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_title = new QLabel(title(), this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(ViewLook::headlineFont());
    texts->addWidget(m_title);
    auto *line = new QLabel(tr("Saved on the folder, so it stays when you rename or move it."), this);
    line->setWordWrap(true);
    QPalette secondary = line->palette();
    secondary.setColor(QPalette::WindowText, look.secondary);
    line->setPalette(secondary);
    texts->addWidget(line);
    header->addLayout(texts, 1);
    column->addLayout(header);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const QStringList &symbols = catalogue();
    for (int i = 0; i < symbols.size(); ++i) {
        const QString symbol = symbols.at(i);
        auto *cell = new QToolButton(this);
        // The object name carries the symbol: cell() searches by it and eventFilter() reads the
        // hovered symbol back from it. Giving a cell another name breaks both.
        cell->setObjectName(symbol);
        cell->setFixedSize(40, 40);
        cell->setAutoRaise(true);
        cell->setIcon(Symbols::icon(symbol, look.primary));
        cell->setIconSize(QSize(16, 16));
        cell->setToolTip(symbol);
        // Dots become spaces so that a screen reader gets words: "doc.text" is announced as "doc
        // text".
        cell->setAccessibleName(QString(symbol).replace(u'.', u' '));
        // The current symbol gets the accent colour at 25% opacity and keeps that fill under the
        // pointer; the others go from 5% to 10% of the primary colour. HexArgb is needed because
        // the plain colour name would drop the alpha and paint solid squares.
        QColor fill = symbol == current ? look.accent : look.primary;
        fill.setAlphaF(symbol == current ? 0.25 : 0.05);
        QColor hover = look.primary;
        hover.setAlphaF(0.10);
        cell->setStyleSheet(QStringLiteral("QToolButton { border-radius: 9px; background: %1; }"
                                           "QToolButton:hover { background: %2; }")
                                .arg(fill.name(QColor::HexArgb),
                                     symbol == current ? fill.name(QColor::HexArgb) : hover.name(QColor::HexArgb)));
        cell->setProperty("current", symbol == current);
        cell->installEventFilter(this);
        connect(cell, &QToolButton::clicked, this, [this, symbol] { finish(symbol, true); });
        // Nine cells to a row, filled from left to right: index 13, "books.vertical", lands in row
        // 1, column 4, counting from 0.
        grid->addWidget(cell, i / 9, i % 9);
        m_cells << cell;
    }
    column->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    m_automatic = new QToolButton(this);
    m_automatic->setObjectName(QStringLiteral("automatic"));
    m_automatic->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QString automaticText = tr("Automatic");
    if (m_automaticSymbol) {
        m_automatic->setIcon(Symbols::icon(*m_automaticSymbol, look.primary));
        automaticText += QStringLiteral("  ") + tr("· %1").arg(reasonText);
    }
    m_automatic->setText(automaticText);
    m_automatic->setToolTip(tr("Let Quendo choose: from the folder's name, a code project, or what it holds "
                               "(the file manager's symbol for special folders)"));
    m_automatic->installEventFilter(this);
    // No symbol together with apply = true means "go back to automatic", which finish() stores as
    // an empty string. Cancel also passes no symbol, but with apply = false, so nothing is stored.
    connect(m_automatic, &QToolButton::clicked, this, [this] { finish(std::nullopt, true); });
    buttons->addWidget(m_automatic);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt, false); });
    buttons->addWidget(cancel);
    column->addLayout(buttons);

    PlainLabels::keep(this); // the folder's name is shown as typed
    // Needs m_icon, so it runs once the widgets exist. Nothing is hovered yet, and the first
    // picture therefore shows the folder as it is now.
    updatePreview();
}

const QStringList &SymbolPickerSheet::catalogue()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order is the grid's order, and the names are also what gets stored on folders:
    // after renaming an entry, a folder saved with the old name would have no current cell.
    static const QStringList symbols = {
        QStringLiteral("star"), QStringLiteral("heart"), QStringLiteral("bookmark"), QStringLiteral("flag"),
        QStringLiteral("lightbulb"), QStringLiteral("sparkles"), QStringLiteral("briefcase"), QStringLiteral("house"),
        QStringLiteral("building.2"),
        QStringLiteral("person"), QStringLiteral("person.2"), QStringLiteral("graduationcap"), QStringLiteral("book"),
        QStringLiteral("books.vertical"), QStringLiteral("doc.text"), QStringLiteral("tray.full"),
        QStringLiteral("archivebox"), QStringLiteral("shippingbox"),
        QStringLiteral("photo"), QStringLiteral("camera"), QStringLiteral("film"), QStringLiteral("music.note"),
        QStringLiteral("mic"), QStringLiteral("paintbrush"), QStringLiteral("pencil"), QStringLiteral("hammer"),
        QStringLiteral("wrench.and.screwdriver"),
        QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("terminal"), QStringLiteral("cube"),
        QStringLiteral("gamecontroller"), QStringLiteral("chart.bar"), QStringLiteral("dollarsign.circle"),
        QStringLiteral("creditcard"), QStringLiteral("cart"), QStringLiteral("gift"),
        QStringLiteral("airplane"), QStringLiteral("car"), QStringLiteral("leaf"), QStringLiteral("pawprint"),
        QStringLiteral("lock"), QStringLiteral("cloud"), QStringLiteral("globe"), QStringLiteral("calendar"),
        QStringLiteral("clock"),
    };
    return symbols;
}

QString SymbolPickerSheet::title() const
{
    if (m_request.folders.size() == 1) {
        QString name = QFileInfo(m_request.folders.first()).fileName();
        // A path that ends in a slash has no file name, the root "/" among them; the title then
        // shows the whole path instead of empty quotes.
        if (name.isEmpty())
            name = m_request.folders.first();
        return tr("Symbol for \u201C%1\u201D").arg(name);
    }
    // The count picks the plural form of the translation through %n. An empty request ends up here
    // too, with 0.
    return tr("Symbol for %n folders", nullptr, int(m_request.folders.size()));
}

QToolButton *SymbolPickerSheet::cell(const QString &symbol) const
{
    for (QToolButton *button : m_cells)
        if (button->objectName() == symbol)
            return button;
    // A symbol outside the catalogue has no cell, so callers have to test for null.
    return nullptr;
}

void SymbolPickerSheet::setHovered(const std::optional<QString> &symbol)
{
    // Without a change there is nothing to redraw, which spares rendering the folder icon again.
    if (symbol == m_hovered)
        return;
    m_hovered = symbol;
    updatePreview();
}

void SymbolPickerSheet::updatePreview()
{
    // Looked up again on each redraw instead of being kept from the constructor, so a pane that
    // has since listed the folder anew is reflected in the preview.
    std::optional<FileItem> item;
    if (m_pane && !m_request.folders.isEmpty())
        for (const FileItem &listed : m_pane->items())
            if (listed.path() == m_request.folders.first())
                item = listed;
    FolderIcon icon;
    icon.width = 64;
    icon.flat = ThemePalette::current().flatFolders;
    icon.devicePixelRatio = devicePixelRatioF();
    // The colour compared here takes FolderPalette::purple(), while other picked colours get a
    // palette derived from them. Without a picked colour the icon keeps the palette it started
    // with.
    if (item && item->pickedColour())
        icon.palette = *item->pickedColour() == 0x6B56DC ? FolderPalette::purple() : FolderPalette::fromBase(*item->pickedColour());
    // The hovered symbol wins, then the one picked for the folder, then the automatic one. If none
    // of them exists the symbol stays empty and the folder is drawn plain. The automatic symbol is
    // computed here for the first folder even when the request holds several.
    if (m_hovered)
        icon.symbol = *m_hovered;
    else if (item)
        icon.symbol = !item->pickedSymbol().isEmpty()
            ? item->pickedSymbol()
            : FolderSymbols::automaticFolderSymbol(QUrl::fromLocalFile(item->path()), item->name, item->contents())
                  .first.value_or(QString());
    m_icon->setPixmap(icon.pixmap());
    m_icon->setAccessibleName(icon.symbol.isEmpty() ? tr("Preview without a symbol")
                                                    : tr("Preview with %1").arg(QString(icon.symbol).replace(u'.', u' ')));
}

bool SymbolPickerSheet::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QToolButton *>(watched);
    if (!button)
        return false;
    const bool isAutomatic = button == m_automatic;
    // The Automatic button's object name is not a symbol, so its preview comes from
    // m_automaticSymbol. When that is empty, both branches below are skipped and the preview stays
    // as it was.
    const std::optional<QString> symbol = isAutomatic ? m_automaticSymbol : std::optional<QString>(button->objectName());
    // Leave clears the preview only if it still shows this button's symbol. Should the pointer
    // move from "star" to "heart" and the Enter of "heart" arrive first, the late Leave of "star"
    // does not wipe the new preview.
    if (event->type() == QEvent::Enter && symbol)
        setHovered(symbol);
    else if (event->type() == QEvent::Leave && symbol && m_hovered == symbol)
        setHovered(std::nullopt);
    // The event is only observed: returning false lets the button go on with its own hover and
    // click handling.
    return false;
}

void SymbolPickerSheet::finish(const std::optional<QString> &symbol, bool apply)
{
    // Copies are taken before the request is cleared, because the handler in attach() answers that
    // change by closing this sheet and scheduling its deletion. The remaining steps use these
    // locals instead of the members.
    QPointer<DirectoryModel> pane = m_pane;
    const QStringList folders = m_request.folders;
    // The request goes first, so the sheet is asked to close before the folders change.
    if (pane)
        pane->actions().setSymbolPickerRequest(std::nullopt);
    accept();
    // The empty string stands for Automatic: updatePreview() likewise reads an empty picked symbol
    // as "use the automatic one".
    if (apply && pane)
        pane->actions().setFolderSymbol(symbol.value_or(QString()), folders);
}

void SymbolPickerSheet::attach(DirectoryModel *pane, QWidget *host)
{
    if (!pane || !host)
        return;
    QPointer<QWidget> guardedHost(host);
    QPointer<DirectoryModel> guarded(pane);
    // Holds the open sheet from one call of the handler to the next. The shared pointer lets the
    // non-mutable lambda reassign it, and the inner QPointer turns null by itself once the dialog
    // is deleted after closing.
    auto sheet = std::make_shared<QPointer<SymbolPickerSheet>>();
    // Lives as long as the host; the window is the host's when the request comes.
    QObject::connect(&pane->actions(), &PaneFileActions::symbolPickerRequestChanged, host, [guarded, guardedHost, sheet] {
        if (!guarded || !guardedHost)
            return;
        QWidget *window = guardedHost->window();
        const std::optional<SymbolPickerRequest> request = guarded->actions().symbolPickerRequest();
        // A cleared request closes the open sheet; a request with another id closes it and goes on
        // to open a new one. For the same id the sheet stays, and the test below returns before a
        // second one is made.
        if (*sheet && (!request || (*sheet)->m_request.id != request->id)) {
            (*sheet)->close();
            (*sheet)->deleteLater();
            *sheet = nullptr;
        }
        if (!request || *sheet)
            return;
        auto *dialog = new SymbolPickerSheet(guarded, *request, window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Escape or closing the window cancels.
        QObject::connect(dialog, &QDialog::rejected, guarded, [guarded, id = request->id] {
            if (guarded && guarded->actions().symbolPickerRequest() && guarded->actions().symbolPickerRequest()->id == id)
                guarded->actions().setSymbolPickerRequest(std::nullopt);
        });
        *sheet = dialog;
        PaneSheetHost::of(guarded)->present(dialog);
    });
}
