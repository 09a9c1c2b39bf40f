#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class DirectoryModel;
struct TrashQuestion;
class QAbstractButton;
class QWidget;

// The alerts a pane's model asks for, shown as sheets on the pane's window: the question
// before a program is started, the refused Move to Trash, the question before items of the
// Trash are deleted for good, the question of a Put Back whose folder is gone and the
// pane's alert text. The
// model never presents anything itself: each alert shows while its property is set, and
// its buttons (or closing it) write the property back. One alert shows at a time; when
// several are set at once they come one after the other. Main thread only.
class PaneSheets : public QObject {
    Q_OBJECT
public:
    enum class Kind { none, launch, trashTrouble, trashQuestion, putBackHome, archiveRefusal, alert };

    PaneSheets(DirectoryModel *pane, QWidget *host);
    ~PaneSheets() override;

    // The alert on show, for tests.
    QMessageBox *shown() const { return m_box; }
    // Asks for the folder of "Choose Another Place…" (a test's stands in for the dialog).
    std::function<QString(QWidget *parent)> chooseFolder;
    Kind shownKind() const { return m_kind; }

    // The texts of the launch question for these paths.
    static QString launchTitle(const QStringList &paths);
    static QString launchMessage(const QStringList &paths);

private:
    const std::optional<TrashQuestion> &trashQuestion() const;
    void follow();
    void present(Kind kind);
    void answered(Kind kind, const QUuid &id, QAbstractButton *clicked);
    void dismiss();

    QPointer<DirectoryModel> m_pane;
    QPointer<QWidget> m_host;
    QPointer<QMessageBox> m_box;
    Kind m_kind = Kind::none;
    QUuid m_id;        // the request or trouble on show
    QString m_message; // the alert text on show
    QAbstractButton *m_primary = nullptr;
    QAbstractButton *m_secondary = nullptr;
};
