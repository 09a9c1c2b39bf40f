#pragma once

#include "browser/model/PaneTypes.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <optional>

class DirectoryModel;
class QLabel;
class QToolButton;

// The Choose Symbol sheet: a preview of the first folder, a grid of 45 symbols, and
// "Automatic" and "Cancel". A symbol or Automatic closes the sheet (clearing the pane's
// request) and then stores the choice on every folder of the request. Shown while the
// pane's symbol request is set. Main thread.
class SymbolPickerSheet : public QDialog {
    Q_OBJECT
public:
    SymbolPickerSheet(DirectoryModel *pane, const SymbolPickerRequest &request, QWidget *parent = nullptr);

    // The symbols of the grid, row by row.
    static const QStringList &catalogue();
    // Shows the sheet over `host`'s window whenever the pane asks for it, while `host`
    // lives: the pane's content, made with the pane.
    static void attach(DirectoryModel *pane, QWidget *host);

    QString title() const;
    std::optional<QString> hovered() const { return m_hovered; }
    void setHovered(const std::optional<QString> &symbol);
    QToolButton *cell(const QString &symbol) const;
    QToolButton *automaticButton() const { return m_automatic; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePreview();
    void finish(const std::optional<QString> &symbol, bool apply);

    QPointer<DirectoryModel> m_pane;
    SymbolPickerRequest m_request;
    std::optional<QString> m_hovered;
    std::optional<QString> m_automaticSymbol;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_automatic = nullptr;
    QList<QToolButton *> m_cells;
};
