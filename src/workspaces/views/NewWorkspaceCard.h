#pragma once

#include "app/window/DraftCard.h"

#include <QPointer>
#include <QUuid>

#include <optional>

class ContentState;
class CoverBand;
class QLabel;
class QLineEdit;
class QPushButton;
class SwatchRow;

// The floating card in which a new workspace is made: its cover band and icon in the
// chosen colour, the name and description checked against the store's rules as they are
// typed, the colour, and what it starts with. Lies over the window's content, dimming it,
// while the window holds a workspace draft.
class NewWorkspaceCard : public DraftCard {
    Q_OBJECT
public:
    NewWorkspaceCard(ContentState &window, const SidebarDraft &draft, QWidget *parent);

    QLineEdit *descriptionField() const { return m_description; }
    QString nameProblem() const;
    QString startSummary() const;
    SwatchRow *swatches() const { return m_swatches; }
    QList<QPushButton *> startButtons() const { return m_starts; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh() override;

    CoverBand *m_band;
    QLabel *m_icon;
    QLabel *m_nameProblem;
    QLineEdit *m_description;
    QLabel *m_descriptionProblem;
    SwatchRow *m_swatches = nullptr;
    QLabel *m_summary;
    QList<QPushButton *> m_starts;
};

// Shows the New Workspace card over `host` whenever the window holds a workspace draft.
class NewWorkspaceCardHost : public DraftCardHost {
    Q_OBJECT
public:
    NewWorkspaceCardHost(ContentState &window, QWidget *host);
    NewWorkspaceCard *card() const { return static_cast<NewWorkspaceCard *>(draftCard()); }

private:
    void follow();

    ContentState &m_window;
    QWidget *m_host;
    QPointer<DraftCard> m_shown;
    std::optional<QUuid> m_pageBefore;
};
