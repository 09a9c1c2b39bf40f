/*
 * Lays out a page of a header over a two-column grid of cards, and makes the cards anew whenever a
 * key changes. The constructor builds the header once and calls fillCards for the first set; the
 * same method is then the slot for both change signals, so first fill and refresh take one path.
 * The page keeps no keys between fills: each fill reads them again from the shared Shortcuts and
 * AppSettings.
 */
#include "about/views/ShortcutsPage.h"

#include "about/AboutCatalogues.h"
#include "about/views/AboutLabel.h"
#include "about/views/AboutLook.h"
#include "settings/AppSettings.h"
#include "settings/KeyNames.h"
#include "settings/Shortcuts.h"
#include "settings/views/KeyCap.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ShortcutsPage::ShortcutsPage(const AboutActions &actions, QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *header = new QHBoxLayout;
    header->addWidget(AboutLook::pageTitle(QCoreApplication::translate("About", "Shortcuts"),
                                           QCoreApplication::translate("About", "The ones worth knowing. Every one can be changed."), this),
                      1, Qt::AlignBottom);
    auto *change = AboutLook::accentLink(QCoreApplication::translate("About", "Change in Settings…"), this);
    // Without an action to open the settings the link stays visible but disabled. The lambda
    // captures its own copy of the actions, as the constructor's reference may be gone by the time
    // of a click.
    change->setEnabled(bool(actions.openKeyboardSettings));
    connect(change, &QPushButton::clicked, this, [actions] {
        if (actions.openKeyboardSettings)
            actions.openKeyboardSettings();
    });
    header->addWidget(change, 0, Qt::AlignBottom);
    column->addLayout(header);

    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(12);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    column->addLayout(m_grid);
    fillCards();
    // A key changed in Settings, or the shelf's, shows here at once.
    connect(&Shortcuts::shared(), &Shortcuts::changesChanged, this, &ShortcutsPage::fillCards);
    connect(&AppSettings::shared(), &AppSettings::shelfShortcutChanged, this, &ShortcutsPage::fillCards);
}

void ShortcutsPage::fillCards()
{
    // takeAt hands over the layout item but not its widget, so both are deleted; deleting a card
    // takes its rows with it. Index 0 each time, because the remaining items move up.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString none = QCoreApplication::translate("About", "None");
    const QList<ShortcutGroup> groups = ShortcutGroup::all();
    for (int g = 0; g < groups.size(); ++g) {
        auto *card = new CardFrame(this);
        // Ignored leaves the card's width hint out of the layout, so the two equally stretched
        // columns stay equally wide however long a label is.
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *rows = new QVBoxLayout(card);
        rows->setContentsMargins(14, 12, 14, 12);
        rows->setSpacing(2);
        rows->addWidget(aboutLabel(groups.at(g).title, 11, QFont::Bold, true, card));
        rows->addSpacing(4);
        for (const ShortcutGroup::Row &row : groups.at(g).rows) {
            auto *holder = new QWidget(card);
            holder->setMinimumHeight(30);
            auto *line = new QHBoxLayout(holder);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            line->addWidget(aboutLabel(row.label, 13, QFont::Normal, false, holder, false));
            line->addStretch(1);
            const std::optional<QString> key = row.key.keyText(Shortcuts::shared(), AppSettings::shared());
            if (key) {
                auto *cap = new KeyCapRow(*key, KeyCap::Size::small, 3, holder);
                cap->setObjectName(QStringLiteral("keyCap"));
                line->addWidget(cap);
            } else {
                line->addWidget(aboutLabel(none, 12, QFont::Normal, true, holder, false));
            }
            holder->setObjectName(row.label);
            holder->setAccessibleName(row.label + QStringLiteral(": ") + (key ? KeyNames::spoken(*key) : none));
            rows->addWidget(holder);
        }
        // Cards fill the grid row by row: card 3 goes to row 1, column 1, and card 4 to row 2,
        // column 0.
        m_grid->addWidget(card, g / 2, g % 2, Qt::AlignTop);
        // A child made while its parent is already visible starts hidden, as happens on a refill.
        card->show();
    }
}
