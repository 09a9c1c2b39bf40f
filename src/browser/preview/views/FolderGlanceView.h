#pragma once

#include "browser/preview/FolderGlance.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class FavoriteGlanceHover;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The panel beside the sidebar with a favourite folder's latest files: a header with the
// counts, a filter, the files (a click opens one with its application) or a notice, and a
// button that opens the folder in the window. A floating tool window that does not take the
// keyboard until it is clicked; made anew for each showing. Main thread.
class FolderGlanceView : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> openFolder;                  // selects the favourite
        std::function<void(const QString &path)> openFile; // with its own application
    };

    FolderGlanceView(const QString &folder, const QString &title, FavoriteGlanceHover &hover, Hooks hooks,
                     QWidget *parent = nullptr);
    ~FolderGlanceView() override;

    // Places the panel beside `row`, at its trailing edge.
    void showBeside(QWidget *row);

    bool isLoaded() const { return m_loaded; }
    QString countText() const;
    QString notice() const;          // empty while the list shows
    QStringList listedNames() const; // the rows, in order
    QLineEdit *filterField() const { return m_filter; }
    QPushButton *footerButton() const { return m_footer; }
    void openRow(int index);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();

    QString m_folder;
    QString m_title;
    QPointer<FavoriteGlanceHover> m_hover;
    Hooks m_hooks;
    std::optional<FolderGlance> m_glance;
    bool m_loaded = false;
    QLabel *m_counts = nullptr;
    QLineEdit *m_filter = nullptr;
    QLabel *m_notice = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QPushButton *m_footer = nullptr;
    QList<QPushButton *> m_rowButtons;
    QList<FolderGlance::File> m_listed;
};
