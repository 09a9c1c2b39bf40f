#pragma once

#include "app/WhatsNewState.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class ContentState;
class QScrollArea;
class QStackedWidget;

// What's New as a sheet over one browser window: the header, the Markdown change, the new
// things as cards, what was improved and fixed; and a second page that shows or hides the
// sidebar's tools.
class WhatsNewSheet : public QDialog {
    Q_OBJECT
public:
    WhatsNewSheet(const std::optional<QString> &updatedFrom, std::function<void(WhatsNewItem::Kind)> show, QWidget *parent);

    bool showsSecondPage() const;
    void setSecondPage(bool second);

    // The sheet's height: its page's, at most the screen's.
    void fitPage();

private:
    QStackedWidget *m_pages;
    QScrollArea *m_scroll = nullptr;
};

// The part of each browser window that takes part in What's New: it registers the window,
// claims What's New when it is wanted and presents the sheet while the state says this
// window shows it.
class WhatsNewHost : public QWidget {
    Q_OBJECT
public:
    WhatsNewHost(ContentState &window, WhatsNewState &state, QWidget *parent);
    ~WhatsNewHost() override;

    WhatsNewSheet *sheet() const { return m_sheet; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void show(WhatsNewItem::Kind kind);

    ContentState &m_window;
    WhatsNewState &m_state;
    QUuid m_token;
    QPointer<WhatsNewSheet> m_sheet;
    bool m_added = false;
};
