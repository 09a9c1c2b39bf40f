#pragma once

#include "browser/panes/WindowDrafts.h"

#include <QPointer>
#include <QWidget>

class ContentState;
class CoverBand;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class SwatchRow;

// The floating card in which a new workspace is made: its cover band and icon in the
// chosen colour, the name and description checked against the store's rules as they are
// typed, the colour, and what it starts with. Every edit goes into the window's draft;
// Create commits it through the window, Esc or Cancel drops it. Lies over the window's
// content, dimming it, while the window holds a workspace draft.
class NewWorkspaceCard : public QWidget {
    Q_OBJECT
public:
    NewWorkspaceCard(ContentState &window, const SidebarDraft &draft, QWidget *parent);

    QUuid draftId() const { return m_draft.id; }
    SidebarDraft draft() const;
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *descriptionField() const { return m_description; }
    QPushButton *createButton() const { return m_create; }
    QString nameProblem() const;
    QString startSummary() const;
    SwatchRow *swatches() const { return m_swatches; }
    QList<QPushButton *> startButtons() const { return m_starts; }

    void create();
    void cancel();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void edit(const std::function<void(SidebarDraft &)> &change);
    void refresh();

    ContentState &m_window;
    SidebarDraft m_draft;
    QWidget *m_body;
    CoverBand *m_band;
    QLabel *m_icon;
    QLineEdit *m_name;
    QLabel *m_nameProblem;
    QLineEdit *m_description;
    QLabel *m_descriptionProblem;
    SwatchRow *m_swatches;
    QLabel *m_summary;
    QList<QPushButton *> m_starts;
    QPushButton *m_create;
};

// Shows the New Workspace card over `host` whenever the window holds a workspace draft.
class NewWorkspaceCardHost : public QObject {
    Q_OBJECT
public:
    NewWorkspaceCardHost(ContentState &window, QWidget *host);
    NewWorkspaceCard *card() const { return m_card; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    ContentState &m_window;
    QWidget *m_host;
    QPointer<NewWorkspaceCard> m_card;
};
