/*
 * Builds the panel's widgets once and afterwards fills, shows or hides them from the model's
 * content; only the suggestion cards and the Trash question are made when needed. Clicks are
 * handed to InsightsPanelModel, whose contentChanged runs apply and whose pendingTrashChanged runs
 * askBeforeTrash. The space rows form a single Tab stop: eventFilter moves it with the arrow keys,
 * and apply puts it back on a shown row when its own row has gone.
 */
#include "browser/insights/views/InsightsPanel.h"
#include "settings/views/ViewColours.h"

#include "browser/insights/InsightsPanelModel.h"
#include "browser/insights/views/InsightsRows.h"
#include "browser/views/SizeText.h"
#include "browser/views/Spinner.h"
#include "browser/views/ViewLook.h"
#include "platform/FirstFrame.h"
#include "platform/PathText.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/PlainLabels.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A free function has no tr() of its own, so the translation context is named here. `comment` is
// Qt's disambiguation text, which tells translators where a short phrase is used and is part of
// the lookup.
QString panelText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("InsightsPanel", text, comment);
}

// Margins and gaps of the panel, in points.
constexpr int kPanelPadding = 18;
constexpr int kSectionGap = 22;
constexpr int kHeaderGap = 3;
constexpr int kSectionInnerGap = 10;


}

// Every widget exists before restyle and apply run at the end, because both reach into the members
// without checking them. apply is called once by hand so that the panel starts from the model's
// present content and doesn't wait for the first signal.
InsightsPanel::InsightsPanel(DirectoryModel *model, QWidget *parent)
    : QWidget(parent), m_model(new InsightsPanelModel(model, this))
{
    setObjectName(QStringLiteral("insightsPanel"));
    setAccessibleName(panelText("Insights"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The body takes the viewport's width, so with the horizontal bar off the long labels wrap to
    // the panel instead of running out of sight.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its rows and buttons take the keyboard; the frame itself would be a stop that shows nothing.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Viewport and body leave their background unfilled, so that what paintEvent draws shows
    // through behind the content.
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(m_scroll);
    body->setAutoFillBackground(false);
    m_scroll->setWidget(body);
    outer->addWidget(m_scroll, 1);

    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    column->setSpacing(kSectionGap);

    // Labels made here are also remembered in m_secondaryLabels, which is how restyle finds them;
    // one made without it keeps the ordinary text colour.
    auto secondaryLabel = [this](QWidget *parent) {
        auto *label = new QLabel(parent);
        label->setFont(themedFont(TextStyle::callout));
        label->setWordWrap(true);
        m_secondaryLabels << label;
        return label;
    };

    // The header: name, size, what is stored here, counts, the disk.
    auto *header = new QVBoxLayout;
    header->setSpacing(kHeaderGap);
    m_title = new QLabel(body);
    m_title->setFont(themedFont(15, QFont::DemiBold));
    m_title->setWordWrap(true);
    header->addWidget(m_title);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(6);
    // The row holds both of its states side by side: spinner and "Adding up" text, or size and "in
    // all". apply shows one pair and hides the other.
    m_spinner = new Spinner(body, 12, 2);
    m_spinner->setFixedSize(16, 16);
    sizeRow->addWidget(m_spinner);
    m_adding = secondaryLabel(body);
    m_adding->setText(panelText("Adding up the size…"));
    // Undoes the wrapping secondaryLabel turns on, as this short text shares its row with other
    // widgets and should stay on one line.
    m_adding->setWordWrap(false);
    sizeRow->addWidget(m_adding);
    m_size = new QLabel(body);
    m_size->setFont(themedFont(22, QFont::DemiBold));
    sizeRow->addWidget(m_size);
    m_inAll = secondaryLabel(body);
    m_inAll->setText(panelText("in all", "after the folder's size: 1.2 GB in all"));
    m_inAll->setWordWrap(false);
    sizeRow->addWidget(m_inAll);
    sizeRow->addStretch(1);
    header->addLayout(sizeRow);
    m_onThisComputer = secondaryLabel(body);
    m_onThisComputer->setToolTip(panelText("The rest is kept in a cloud drive and downloads when it's opened"));
    header->addWidget(m_onThisComputer);
    m_counts = secondaryLabel(body);
    header->addWidget(m_counts);
    m_disk = secondaryLabel(body);
    m_disk->setToolTip(panelText(
        "What the whole disk uses, as Settings counts it: it includes snapshots and system data that aren't in "
        "any folder"));
    header->addWidget(m_disk);
    column->addLayout(header);

    auto heading = [this](const QString &title, QWidget *parent) {
        auto *label = new QLabel(title.toUpper(), parent);
        label->setFont(themeWeight(themedFont(TextStyle::caption), QFont::DemiBold));
        // The capitals are for the eye only; a screen reader gets the title as it was written.
        label->setAccessibleName(title);
        m_secondaryLabels << label;
        return label;
    };

    // What takes the space: up to six rows, the rest counted, the hidden items' switch.
    m_spaceSection = new QWidget(body);
    auto *space = new QVBoxLayout(m_spaceSection);
    space->setContentsMargins(0, 0, 0, 0);
    space->setSpacing(kSectionInnerGap);
    space->addWidget(heading(panelText("What takes the space"), m_spaceSection));
    m_rowsBox = new QVBoxLayout;
    m_rowsBox->setSpacing(kSectionInnerGap);
    // All the rows the list can ever show are made now and start hidden. apply only refills them,
    // so the keyboard focus and the connections outlast a change of content.
    for (int i = 0; i < Insights::kEntryLimit; ++i) {
        auto *row = new SpaceRow(m_spaceSection);
        row->hide();
        // The entry is read at the moment of the click, because the same row stands for another
        // folder or kind after apply has refilled it.
        connect(row, &SpaceRow::clicked, this, [this, row] { m_model->open(row->entry()); });
        // The row's key presses pass through eventFilter first, which is where the arrow keys are
        // turned into moves between rows.
        row->installEventFilter(this);
        m_rowsBox->addWidget(row);
        m_rows << row;
    }
    makeRowStop(m_rows.value(0));
    space->addLayout(m_rowsBox);
    m_more = new QLabel(m_spaceSection);
    m_more->setFont(themedFont(TextStyle::caption));
    m_secondaryLabels << m_more;
    space->addWidget(m_more);
    m_hidden = new HiddenItemsSwitch(m_spaceSection);
    connect(m_hidden, &HiddenItemsSwitch::clicked, this, [this](bool on) { m_model->setShowsHidden(on); });
    space->addWidget(m_hidden);
    column->addWidget(m_spaceSection);

    // The Downloads suggestions.
    m_suggestionSection = new QWidget(body);
    m_cardsBox = new QVBoxLayout(m_suggestionSection);
    m_cardsBox->setContentsMargins(0, 0, 0, 0);
    m_cardsBox->setSpacing(kSectionInnerGap);
    m_cardsBox->addWidget(heading(panelText("Suggestions"), m_suggestionSection));
    column->addWidget(m_suggestionSection);
    // Takes up the spare height, so a short panel keeps its sections together at the top.
    column->addStretch(1);

    // The tidy button stays at the foot, outside the scrolling content.
    m_tidyBox = new QWidget(this);
    auto *tidyRow = new QVBoxLayout(m_tidyBox);
    tidyRow->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    m_tidy = new QPushButton(m_tidyBox);
    m_tidy->setObjectName(QStringLiteral("tidyButton"));
    m_tidy->setMinimumHeight(32);
    m_tidy->setToolTip(panelText("Sort loose files into folders by kind. You'll see a preview first."));
    connect(m_tidy, &QPushButton::clicked, this, [this] { m_model->tidy(); });
    tidyRow->addWidget(m_tidy);
    outer->addWidget(m_tidyBox);

    connect(m_model, &InsightsPanelModel::contentChanged, this, &InsightsPanel::apply);
    connect(m_model, &InsightsPanelModel::pendingTrashChanged, this, &InsightsPanel::askBeforeTrash);
    restyle();
    apply();
    // The style's polish, the fonts' metrics and the symbols are paid for before the turn
    // that first shows the rows, the switch and the size, but after the first window is
    // drawn: that window shows none of them yet.
    FirstFrame::whenDrawn(this, [this] { warmUp(); });
}

// Both calls in the loop are made for their side effects: polishing applies the style, and asking
// for the size hint makes the widget work out its metrics, whose result is dropped.
void InsightsPanel::warmUp()
{
    ensurePolished();
    SpaceRow::warmCaches(devicePixelRatioF());
    for (QWidget *child : findChildren<QWidget *>()) {
        child->ensurePolished(); // not every part is reached from the panel's own polish
        child->sizeHint();
    }
}

QMessageBox *InsightsPanel::trashQuestion() const
{
    return m_question;
}

// Asks isHidden and not isVisible: a row that apply has shown counts even while the panel itself,
// or a parent of it, is not on screen. The order is that of m_rows, which eventFilter uses for up
// and down.
QList<SpaceRow *> InsightsPanel::shownRows() const
{
    QList<SpaceRow *> shown;
    for (SpaceRow *row : m_rows)
        if (!row->isHidden())
            shown << row;
    return shown;
}

// Sets colours only, so it can run again at any time after the constructor has made the labels and
// the button.
void InsightsPanel::restyle()
{
    const ViewLook look = ViewLook::current(this);
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, look.secondary);
    for (QLabel *label : std::as_const(m_secondaryLabels))
        label->setPalette(secondary);
    // The prominent button: the accent colour filled.
    m_tidy->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                                         " padding: 6px 12px; font-weight: 600; }"
                                         "QPushButton:pressed { background: %4; }"
                                         // Filled with the accent, so the keyboard's ring is drawn inside it.
                                         "QPushButton:focus { border: 2px solid %2; padding: 4px 10px; }")
                              .arg(look.selection.name(), look.onAccent.name())
                              .arg(int(6 * look.roundness))
                              .arg(look.selection.darker(115).name()));
}

// Sets each part from the content alone, with no memory of what was shown before, so it may run
// any number of times and after any change.
void InsightsPanel::apply()
{
    const InsightsContent &content = m_model->content();
    m_title->setText(PathText::shown(content.title));
    m_title->setAccessibleName(PathText::shown(content.title));

    // No total means that it is still being worked out or that some size in it is unknown; both
    // are shown as adding up.
    const bool adding = !content.total.has_value();
    m_spinner->setVisible(adding);
    m_adding->setVisible(adding);
    m_size->setVisible(!adding);
    m_inAll->setVisible(!adding);
    if (content.total)
        m_size->setText(SizeText::byteCount(*content.total));

    m_onThisComputer->setVisible(content.showsOnThisComputer());
    // The text reads through the optional onThisComputer, so it is built only under this
    // condition.
    if (content.showsOnThisComputer())
        m_onThisComputer->setText(
            panelText("%1 on this computer").arg(SizeText::byteCount(*content.onThisComputer)));
    m_counts->setText(InsightsContent::countsLine(content.folderCount, content.fileCount));
    m_disk->setVisible(content.disk.has_value());
    if (content.disk)
        m_disk->setText(panelText("%1 of %2 used on this disk")
                            .arg(SizeText::byteCount(content.disk->used), SizeText::byteCount(content.disk->total)));

    // Hidden items alone are enough to show the section, since their switch sits in it even when
    // no row has anything to list.
    m_spaceSection->setVisible(!content.entries.isEmpty() || content.hiddenBytes.has_value());
    const qint64 base = content.shareBase();
    for (int i = 0; i < m_rows.size(); ++i) {
        SpaceRow *row = m_rows.at(i);
        if (i < content.entries.size()) {
            const Insights::Entry &entry = content.entries.at(i);
            // The share is divided as doubles, because whole numbers would cut it to 0: 1 GB of a
            // base of 4 GB gives 0.25.
            row->setEntry(entry, double(entry.bytes) / double(base));
            row->show();
        } else {
            row->hide();
        }
    }
    // The Tab stop stays on a shown row.
    const QList<SpaceRow *> shown = shownRows();
    // When the list shrinks from six rows to two while the fifth is the stop, no shown row takes
    // Tab and the keyboard couldn't get into the list; the first row then becomes the stop.
    // Otherwise the stop stays where the user left it.
    if (!shown.isEmpty() && std::none_of(shown.cbegin(), shown.cend(), [](SpaceRow *row) { return row->focusPolicy() & Qt::TabFocus; }))
        makeRowStop(shown.first());
    m_more->setVisible(content.more >= 1);
    m_more->setText(panelText("and %1 more").arg(content.more));
    m_hidden->setVisible(content.hiddenBytes.has_value());
    m_hidden->setBytes(content.hiddenBytes.value_or(0));
    m_hidden->setChecked(content.showsHidden);

    applyCards();
    m_tidyBox->setVisible(content.canTidy);
    m_tidy->setText(content.tidyTitle());
    m_tidy->setAccessibleName(content.tidyTitle());
}

// The cards themselves are the record of what is shown: their suggestions are compared with the
// content's, order included, and only a difference replaces them.
void InsightsPanel::applyCards()
{
    const QList<DownloadSuggestion> &suggestions = m_model->content().suggestions;
    m_suggestionSection->setVisible(!suggestions.isEmpty());
    QList<DownloadSuggestion> shown;
    for (const SuggestionCard *card : std::as_const(m_cards))
        shown << card->suggestion();
    // contentChanged also comes for other parts of the panel, and keeping equal cards spares their
    // focus and pressed state.
    if (shown == suggestions)
        return;
    // Deleting a card also takes it out of the layout, while the heading above the cards stays.
    // The list is cleared at once, as its pointers no longer lead anywhere.
    qDeleteAll(m_cards);
    m_cards.clear();
    for (const DownloadSuggestion &suggestion : suggestions) {
        // Both callbacks hold their own copy of the suggestion, because `suggestions` refers to
        // the model's content, which can change before the card is clicked.
        auto *card = new SuggestionCard(
            suggestion, [this, suggestion] { m_model->act(suggestion); },
            [this, suggestion] { m_model->dismiss(suggestion); }, m_suggestionSection);
        m_cardsBox->addWidget(card);
        m_cards << card;
    }
}

// Follows the model's pending suggestion: with none, an open question is closed; with one, a
// question is put up. The answer comes later through finished, so nothing here waits for it.
void InsightsPanel::askBeforeTrash()
{
    const std::optional<DownloadSuggestion> pending = m_model->pendingTrash();
    if (!pending) {
        if (m_question)
            m_question->close();
        return;
    }
    if (m_question)
        return;
    const int count = int(pending->paths.size());
    QStringList names;
    // The last part of the path, so "/a/b/setup.pkg" is listed as "setup.pkg".
    for (const QString &path : pending->paths)
        names << path.section(u'/', -1);
    auto *question = new QMessageBox(window());
    // The box deletes itself once closed, so nothing else may delete it.
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setIcon(QMessageBox::Warning);
    question->setWindowModality(Qt::WindowModal);
    question->setText(count == 1 ? panelText("Move %1 installer to the Trash?").arg(count)
                                 : panelText("Move %1 installers to the Trash?").arg(count));
    // Both values go into one arg call, which fills them in a single pass. With two calls, a file
    // name containing "%2" would have the shortcut put into it.
    question->setInformativeText(panelText("%1\n\nYou can undo this with %2.")
                                     .arg(names.join(QStringLiteral(", ")),
                                          QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText)));
    PlainLabels::keep(question); // the installers' names are shown as typed
    QPushButton *trash = question->addButton(panelText("Move to Trash"), QMessageBox::DestructiveRole);
    trash->setAccessibleName(trash->text());
    question->addButton(QMessageBox::Cancel);
    // finished comes however the box is closed. Anything but the Trash button, Escape included,
    // counts as a no and drops the pending suggestion, so it can't linger without a question. With
    // `this` as context the handler isn't run once the panel is gone.
    connect(question, &QMessageBox::finished, this, [this, question, trash] {
        if (question->clickedButton() == trash)
            m_model->trashPending(); // clears the pending suggestion too
        else
            m_model->setPendingTrash(std::nullopt);
    });
    m_question = question;
    // open returns at once, unlike exec, and the window modality holds up this window only.
    question->open();
}

void InsightsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ViewLook look = ViewLook::current(this);
    // The panel colour is optional in a palette; without one just the wash is laid over what is
    // already behind the panel.
    if (look.palette.panel)
        painter.fillRect(rect(), look.palette.panel->color());
    QColor wash = look.primary;
    // 2.5 % of the text colour: it darkens a light theme slightly and lightens a dark one, where
    // text is light.
    wash.setAlphaF(0.025);
    painter.fillRect(rect(), wash);
}

// Gives Tab to one row and takes it from all others, so Tab passes the list in one step however
// many rows it has. A null `stop` leaves no row reachable by Tab.
void InsightsPanel::makeRowStop(SpaceRow *stop)
{
    for (SpaceRow *row : std::as_const(m_rows))
        row->setFocusPolicy(row == stop ? Qt::TabFocus : Qt::NoFocus);
}

// Moves the stop and the focus together between the shown rows. Keys it handles return true, even
// when there is nowhere to go, so they don't travel on to the scroll area and scroll it.
bool InsightsPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *row = qobject_cast<SpaceRow *>(watched);
    if (!row || event->type() != QEvent::KeyPress || !m_rows.contains(row))
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad modifier is left out on purpose of this test's result: Enter on the keypad and,
    // on macOS, the arrow keys carry it and still have to work.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return QWidget::eventFilter(watched, event);
    const QList<SpaceRow *> shown = shownRows();
    const qsizetype here = shown.indexOf(row);
    qsizetype to = here;
    switch (key->key()) {
    case Qt::Key_Up:
        to = std::max<qsizetype>(0, here - 1);
        break;
    case Qt::Key_Down:
        // Stops at the ends instead of going round: on the last of four rows, min(3, 4) is 3, so
        // `to` equals `here` and nothing moves.
        to = std::min(shown.size() - 1, here + 1);
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = shown.size() - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        row->click();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
    // `here` is -1 for a row that isn't shown, and then no move is made. The new row becomes the
    // stop before it takes the focus, so Tab goes on from there.
    if (here >= 0 && to >= 0 && to != here) {
        makeRowStop(shown.at(to));
        shown.at(to)->setFocus(Qt::TabFocusReason);
    }
    return true;
}
