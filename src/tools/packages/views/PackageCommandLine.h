#pragma once

#include <QLabel>
#include <QWidget>

#include <functional>

class QPushButton;

// One terminal command shown as selectable monospaced text in a tinted box (two lines at
// most), with a Copy button beside it that calls `copy`. It touches no clipboard itself.
class PackageCommandLine : public QWidget {
    Q_OBJECT
public:
    PackageCommandLine(const QString &command, std::function<void()> copy, QWidget *parent = nullptr);

    QString command() const { return m_command; }
    QPushButton *copyButton() const { return m_copy; }

private:
    QString m_command;
    QPushButton *m_copy;
};

// A command a package gives, as a small monospaced chip: primary when typing its name runs
// it, secondary when it is not in the terminal's path.
class PackageCommandChip : public QLabel {
    Q_OBJECT
public:
    PackageCommandChip(const QString &name, bool inPath, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_inPath;
};
