#pragma once

#include "browser/panes/PathCommand.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The state of a pane's typed path field: the text, the suggestion rows under it, the
// highlighted row, the row Return would act on, and the failure shown after Return on a
// path that does not exist. Every change of the text works the rows and the text's
// resolution out on a worker of a small pool of its own, so a slow or dead mount never
// holds typing up; results for a text that changed meanwhile are dropped. Main thread.
class PathField : public QObject {
    Q_OBJECT
public:
    static constexpr int kSuggestionLimit = 8;

    explicit PathField(QObject *parent = nullptr);
    ~PathField() override;

    // Where relative text starts and whether dot-names are offered.
    void setContext(const QString &currentFolder, bool showHidden);
    void setApps(const QList<OpenInCatalogue::Installed> &installed,
                 const std::optional<OpenInCatalogue::Installed> &terminal);

    QString text() const { return m_text; }
    // Clears the failure and works the rows out again.
    void setText(const QString &text);
    const QList<PathBarRow> &rows() const { return m_rows; }
    int highlighted() const { return m_highlighted; }
    bool picked() const { return m_picked; }
    std::optional<int> returnRow() const { return m_returnRow; }
    const std::optional<PathResolver::Failure> &failure() const { return m_failure; }
    void setFailure(const std::optional<PathResolver::Failure> &failure);
    // True while the rows of the current text are being worked out.
    bool isWorking() const { return m_computedText != m_text || m_pending; }

    void moveHighlight(int step);
    // Tab: the highlighted row's text.
    void completeHighlighted();
    // What Return does now; none while the text's resolution is still being worked out.
    std::optional<ReturnAction> returnAction() const;
    // Return: `goRequested` with the action, at once or as soon as it is known.
    void go();
    // Forgets a pending Return (typing ended).
    void cancelGo() { m_goWanted = false; }
    // Seconds a pending Return waits for the text's answer before the field says the path's
    // drive isn't answering (failure().notAnswering).
    static constexpr double kNoAnswer = 2.0;

    // The text that starts typing in `folder`: the path with the home as "~", then "/".
    static QString startText(const QString &folder, const QString &home);

    // Folders named like a bare name, nearest the user's places first: at most
    // kNamedLimit, leaving out `excluded` (standardized paths). Answers through `done` on
    // the main thread, later or at once. Installed by the program; none: no named rows.
    using NamedSearch = std::function<void(const QString &name, const QSet<QString> &excluded,
                                           std::function<void(const QStringList &folders)> done)>;
    static void setNamedSearch(NamedSearch search);
    static constexpr int kNamedLimit = 8;
    // Typing pauses this long before the named search starts (seconds).
    static constexpr double kNamedPause = 0.15;

Q_SIGNALS:
    void textChanged();
    void rowsChanged();
    void failureChanged();
    void goRequested(const ReturnAction &action);

private:
    struct Computed;
    void refresh();
    void apply(quint64 generation, const Computed &computed);
    void updateReturnRow();
    void startNamedSearch();
    void addNamed(quint64 generation, const QString &query, const QStringList &folders);

    QString m_folder;
    bool m_showHidden = false;
    QList<OpenInCatalogue::Installed> m_installed;
    std::optional<OpenInCatalogue::Installed> m_terminal;
    QString m_text;
    QList<PathBarRow> m_rows;
    int m_highlighted = 0;
    bool m_picked = false;
    std::optional<int> m_returnRow;
    std::optional<PathResolver::Failure> m_failure;
    std::optional<PathResolver::Resolution> m_resolution;
    QString m_computedText;
    quint64 m_generation = 0;
    bool m_pending = false;
    bool m_goWanted = false;
};
