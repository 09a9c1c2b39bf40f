#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// A short notice that confirms an action over a pane or page. Its owner shows it, times it
// (4 s, or 8 s with Undo; see the durations below) and clears it; ToastView only draws it.
// Every toast gets a new id, so the same words shown again are a new toast.
struct Toast {
    QUuid id = QUuid::createUuid();
    QString message;                // shown as given; callers translate it
    std::optional<QString> detail;  // a second line
    bool canUndo = false;
    bool isError = false; // a failure: the error look, never the success tick
    bool redoes = false;  // the button reads Redo: the toast says what an undo did
    bool isNotice = false; // nothing happened (nothing pasted, a folder kept in place): no tick

    Toast() = default;
    explicit Toast(const QString &message, const std::optional<QString> &detail = std::nullopt, bool canUndo = false)
        : message(message)
        , detail(detail)
        , canUndo(canUndo)
    {
    }

    bool operator==(const Toast &) const = default;

    // How long an owner keeps a toast up.
    static constexpr double kSeconds = 4;
    static constexpr double kSecondsWithUndo = 8;
    double seconds() const { return canUndo ? kSecondsWithUndo : kSeconds; }
};
