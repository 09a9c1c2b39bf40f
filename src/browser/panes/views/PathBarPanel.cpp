/*
 * Builds and places the suggestions panel of the path bar. Each rebuild throws away the former
 * contents and fills the panel anew from the rows or the failure held by m_field, so no widget is
 * carried over from one rebuild to the next. A failure wins over rows, and with neither, or when
 * no path is being typed, the panel is hidden. The panel's buttons and rows act through m_model or
 * actOnRow, and placePanel then sizes the result and moves it under the bar before it is shown.
 */
#include "browser/panes/views/PathBar.h"

#include "browser/panes/views/PathBarParts.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/GitStatus.h"
#include "browser/panes/views/AddressField.h"
#include "browser/panes/PathField.h"
#include "browser/panes/views/GitChip.h"
#include "browser/search/PaneFind.h"
#include "browser/views/RetroButton.h"
#include "browser/views/StatusControls.h"
#include "browser/views/ViewLook.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"
#include "settings/FolderIcon.h"
#include "settings/ShortcutAction.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include <QApplication>
#include <QResizeEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

using namespace PathBarParts;

// The suggestions panel under the bar: the rows, or the failure with its remedies.

void PathBar::rebuildPanel()
{
    // Runs before the early return below, so the field's look is brought up to date even when the
    // panel ends up hidden.
    updateFieldLook();
    // Deleting a layout leaves its widgets alive, so the two go separately. The layout has to go
    // first in any case, because a widget that still has one does not accept another. Taking
    // direct children only matters too: deeper ones die with their parents and would otherwise be
    // deleted twice.
    delete m_panel->layout();
    const auto children = m_panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
    // Without a model nothing counts as typing, so the panel hides.
    const bool typing = m_model && m_model->history().isEditingPath();
    const auto &rows = m_field->rows();
    const auto &failure = m_field->failure();
    if (!typing || (!failure && rows.isEmpty()) || !isVisible()) {
        m_panel->hide();
        return;
    }
    auto *column = new QVBoxLayout(m_panel);
    // Panel paints its card 4 points in from the left and right, 2 from the top and 8 from the
    // bottom, the rest being room for the shadow. These margins therefore leave 6 points inside
    // the card on each side: 10 - 4, 8 - 2 and 14 - 8.
    column->setContentsMargins(10, 8, 10, 14);
    column->setSpacing(2);
    const ViewLook look = ViewLook::current(this);
    const QFont medium = ViewLook::font(13, QFont::Medium);
    const QFont caption = ViewLook::captionFont();
    // A drive that does not answer is told apart from a missing folder by notAnswering, and is
    // tested first so that such a path isn't reported as missing.
    if (failure && !failure->notAnswering.isEmpty()) {
        auto *box = new QVBoxLayout;
        box->setContentsMargins(8, 8, 8, 8);
        box->setSpacing(8);
        box->addWidget(textLabel(tr("“%1” isn't answering", "A typed path's drive does not answer; the value is the drive")
                                     .arg(tilde(failure->notAnswering)),
                                 look.primary, ViewLook::font(13, QFont::DemiBold), m_panel));
        box->addWidget(textLabel(tr("Its drive may be disconnected, asleep or busy."), look.secondary, ViewLook::font(12),
                                 m_panel));
        auto *buttons = new QHBoxLayout;
        auto *open = new QPushButton(tr("Open and Wait"), m_panel);
        open->setDefault(true);
        // The click comes later, when m_field may hold another failure or none, so the handler
        // keeps its own copy of the path. The other two remedies below do the same.
        const QString target = failure->target;
        connect(open, &QPushButton::clicked, this, [this, target] {
            // Straight there: the drive is known not to answer, so nothing is looked up first.
            if (m_model)
                m_model->navigate(target);
            // Of the three remedy buttons this is the one that ends the typing itself; the other
            // two leave that to the calls they make on the model.
            endTyping();
        });
        buttons->addWidget(open);
        buttons->addStretch(1);
        box->addLayout(buttons);
        column->addLayout(box);
    } else if (failure) {
        auto *box = new QVBoxLayout;
        box->setContentsMargins(8, 8, 8, 8);
        box->setSpacing(8);
        // Both values go in with one arg call, so a folder name that itself contains “%2” is shown
        // as it is and not filled in. lastPart returns “/” unchanged, where a plain file name
        // lookup would give an empty text.
        box->addWidget(textLabel(tr("There's no folder called “%1” in %2").arg(failure->missingName, lastPart(failure->existingAncestor)),
                                 look.primary, ViewLook::font(13, QFont::DemiBold), m_panel));
        auto *buttons = new QHBoxLayout;
        // A near match is optional, while creating the folder is offered either way. When both are
        // there, the suggestion stands first.
        if (failure->suggestion) {
            box->addWidget(textLabel(tr("Did you mean %1?").arg(tilde(*failure->suggestion)), look.secondary, ViewLook::font(12), m_panel));
            auto *goButton = new QPushButton(tr("Go to %1").arg(lastPart(*failure->suggestion)), m_panel);
            goButton->setDefault(true);
            const QString target = *failure->suggestion;
            connect(goButton, &QPushButton::clicked, this, [this, target] {
                if (m_model)
                    m_model->goTo(target);
            });
            buttons->addWidget(goButton);
        }
        auto *create = new QPushButton(tr("Create This Folder"), m_panel);
        const QString typed = failure->typed;
        connect(create, &QPushButton::clicked, this, [this, typed] {
            if (m_model)
                m_model->actions().createFolderAndOpen(typed);
        });
        buttons->addWidget(create);
        buttons->addStretch(1);
        box->addLayout(buttons);
        column->addLayout(box);
    } else {
        // The row that gets the ↵ mark. It is asked for separately from the highlighted one, as
        // the two need not be the same.
        const auto returnRow = m_field->returnRow();
        bool anyCommand = false;
        // At most 21 rows are drawn, indexes 0 to 20. The index is the one in m_field->rows(),
        // which is also what actOnRow receives.
        for (int i = 0; i < rows.size() && i < 21; ++i) {
            const PathBarRow &row = rows.at(i);
            const bool highlighted = i == m_field->highlighted();
            // A command that cannot run is still listed, but RowButton then ignores clicks and
            // keeps the ordinary cursor. The same missing match.run gives it the warning triangle
            // below.
            const bool enabled = row.kind != PathBarRow::Kind::command || row.match.run.has_value();
            anyCommand = anyCommand || row.kind == PathBarRow::Kind::command;
            // The row remembers its index, not its contents. A click acts on whatever stands at
            // that index by then, so the panel must be rebuilt whenever the field's rows change.
            auto *button = new RowButton(highlighted, enabled, [this, i] { actOnRow(i); }, m_panel);
            button->setObjectName(QStringLiteral("pathRow"));
            button->setAccessibleName(row.id());
            auto *line = new QHBoxLayout(button);
            line->setContentsMargins(8, 0, 8, 0);
            line->setSpacing(10);
            // RowButton fills a highlighted row with the accent colour, so text and symbols switch
            // to colours that can be read on it.
            const QColor text = highlighted ? look.onAccent : look.primary;
            const QColor secondary = highlighted ? pathBarWithAlpha(Qt::white, 0.85) : look.secondary;
            // The icon, like the labels from textLabel, lets the mouse through, so a click
            // anywhere on the row lands on the RowButton beneath.
            auto *icon = pathBarPassive(new QLabel(button));
            icon->setFixedWidth(18);
            switch (row.kind) {
            case PathBarRow::Kind::named: {
                FolderIcon folder;
                folder.width = 18;
                folder.flat = ThemePalette::current().flatFolders;
                folder.devicePixelRatio = devicePixelRatioF();
                icon->setPixmap(folder.pixmap());
                line->setSpacing(6);
                line->addWidget(icon);
                // The place, cut at its head when long, then the name, which keeps its room first.
                const QString parent = QFileInfo(row.suggestion.path).path();
                auto *place = textLabel(tilde(parent) + QLatin1Char('/'), secondary, medium, button);
                // A label normally insists on the width of its whole text. With a minimum of 1 it
                // can be squeezed, and the right alignment then keeps the end of the path next to
                // the name and loses the beginning.
                place->setMinimumWidth(1);
                place->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                QFont semibold = medium;
                semibold.setWeight(QFont::DemiBold);
                auto *name = textLabel(lastPart(row.suggestion.path), text, semibold, button);
                // Spacing holds for the whole layout, not just for what is added next. Zero makes
                // place and name read as one path, “~/src/” followed by “app”, and the gap after
                // the icon is put in by hand.
                line->setSpacing(0);
                line->addSpacing(6);
                line->addWidget(place);
                line->addWidget(name);
                break;
            }
            case PathBarRow::Kind::path:
                if (row.suggestion.isFolder) {
                    FolderIcon folder;
                    folder.width = 18;
                    folder.flat = ThemePalette::current().flatFolders;
                    folder.devicePixelRatio = devicePixelRatioF();
                    icon->setPixmap(folder.pixmap());
                } else {
                    icon->setPixmap(Symbols::pixmap(QStringLiteral("doc"), 16, text, devicePixelRatioF()));
                }
                line->addWidget(icon);
                line->addWidget(textLabel(lastPart(row.suggestion.path), text, medium, button));
                if (!row.suggestion.isFolder)
                    line->addWidget(textLabel(tr("opens its folder with the file selected"), secondary, caption, button));
                break;
            case PathBarRow::Kind::command: {
                if (row.match.run) {
                    // The theme may have no icon under the app's id, which gives a null icon; the
                    // terminal symbol stands in then.
                    const QIcon appIcon = QIcon::fromTheme(row.match.run->app.app.id);
                    icon->setPixmap(appIcon.isNull()
                                        ? Symbols::pixmap(QStringLiteral("terminal"), 16, text, devicePixelRatioF())
                                        : appIcon.pixmap(18, 18));
                } else {
                    icon->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 16,
                                                    highlighted ? look.onAccent : QColor(0xF5, 0x9E, 0x0B), devicePixelRatioF()));
                }
                line->addWidget(icon);
                line->addWidget(textLabel(row.match.title, text, medium, button));
                QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
                // A font holds its size either in pixels or in points, and pixelSize() is -1 when
                // it was set in points. Copying the one in use keeps the fixed-width text as large
                // as the captions.
                if (caption.pixelSize() > 0)
                    code.setPixelSize(caption.pixelSize());
                else
                    code.setPointSizeF(caption.pointSizeF());
                // With no argument typed the command is shown with “.”, the current folder: the
                // word “code” alone appears as “code .”.
                line->addWidget(textLabel(row.match.word + QLatin1Char(' ') + row.match.argument.value_or(QStringLiteral(".")),
                                          secondary, code, button));
                break;
            }
            case PathBarRow::Kind::searchInside: {
                const QColor colour = highlighted ? look.onAccent : look.accent;
                icon->setPixmap(Symbols::pixmap(QStringLiteral("doc.text.magnifyingglass"), 16, colour, devicePixelRatioF()));
                line->addWidget(icon);
                line->addWidget(textLabel(tr("Search inside files for “%1”").arg(row.words), colour, medium, button));
                break;
            }
            }
            // A reader hears what the row shows, not its id.
            QStringList spoken;
            // The icon label has no text and drops out here, and the ↵ mark is not heard because
            // it is added further down. Named rows are joined without a separator, so “~/src/” and
            // “app” are heard as one path; other rows get a comma between their parts.
            for (const QLabel *label : button->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                if (!label->text().isEmpty())
                    spoken.append(label->text());
            if (!spoken.isEmpty())
                button->setAccessibleName(spoken.join(row.kind == PathBarRow::Kind::named ? QString() : QStringLiteral(", ")));
            line->addStretch(1);
            if (returnRow == i)
                line->addWidget(textLabel(QStringLiteral("↵"), secondary, caption, button));
            column->addWidget(button);
        }
        auto *rule = new QFrame(m_panel);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Plain);
        rule->setForegroundRole(QPalette::Mid);
        column->addSpacing(4);
        column->addWidget(rule);
        column->addSpacing(4);
        auto *keys = new QHBoxLayout;
        keys->setContentsMargins(8, 0, 8, 2);
        keys->setSpacing(14);
        for (const QString &hint : {tr("Tab complete"), tr("↑↓ choose"), tr("↵ go"), tr("esc cancel")})
            keys->addWidget(textLabel(hint, look.secondary, caption, m_panel));
        keys->addStretch(1);
        keys->addWidget(textLabel(tr("Drop a file here to jump to it"), look.secondary, caption, m_panel));
        column->addLayout(keys);
        // A command row already shows how commands are typed, so this hint is given only when
        // there is none. The two lists run in step: words.at(i) opens names.at(i).
        if (!anyCommand) {
            QStringList words, names;
            if (const auto terminal = chosen(OpenInCatalogue::Role::terminal)) {
                words << QStringLiteral("terminal");
                names << terminal->app.name;
            }
            // An editor without a command word cannot be opened by typing, so it is left out. If
            // no terminal is found either, the sentence stays empty and no line is added.
            if (const auto editor = chosen(OpenInCatalogue::Role::editor); editor && !editor->app.words.isEmpty()) {
                words << editor->app.words.first() + QStringLiteral(" .");
                names << editor->app.name;
            }
            QString sentence;
            if (words.size() == 1)
                sentence = tr("Type “%1” to open this folder in %2").arg(words.at(0), names.at(0));
            else if (words.size() == 2)
                sentence = tr("Type “%1” or “%2” to open this folder in %3 or %4").arg(words.at(0), words.at(1), names.at(0), names.at(1));
            if (!sentence.isEmpty()) {
                auto *appLine = textLabel(sentence, look.secondary, caption, m_panel);
                appLine->setContentsMargins(8, 0, 8, 2);
                column->addWidget(appLine);
            }
        }
    }
    // Made while the panel shows, the rows would be shown only a turn later, after the panel
    // took its size without them: they show now, and the panel is measured with them.
    for (QWidget *child : m_panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->show();
    placePanel();
    m_panel->show();
    // The panel is a child of the window, beside the widgets it hangs over, and without this it
    // could lie beneath them.
    m_panel->raise();
}

void PathBar::placePanel()
{
    QWidget *host = window();
    // As a child of the bar the panel would be clipped to the bar's own area, so it belongs to the
    // window instead. Changing the parent hides a widget, which is why rebuildPanel calls show()
    // after this method.
    if (m_panel->parentWidget() != host) {
        m_panel->setParent(host);
    }
    const QPoint at = mapTo(host, QPoint(10, 34));
    // The 8 is the 4 points Panel leaves free on either side of its card. A bar 500 wide gives a
    // panel of 488 and a card of 480, 10 short of the bar at both ends. A bar of 200 gives the
    // minimum of 280, and one of 900 the maximum of 628.
    const int width = std::min(620 + 8, std::max(280, this->width() - 20 + 8));
    m_panel->setFixedWidth(width);
    // The width is fixed by now, so this settles the height from the contents.
    m_panel->adjustSize();
    // Steps back by the card's inset, so that the corner of the visible card, not of the widget,
    // lands at (10, 34) in the bar.
    m_panel->move(at - QPoint(4, 2));
}
