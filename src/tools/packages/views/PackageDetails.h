#pragma once

#include "tools/packages/Package.h"

#include <QScrollArea>

#include <functional>

class PackagesModel;
class QPushButton;
class QVBoxLayout;

// The panel of the picked package, beside the table: its mark, name, version and size, its
// summary, tool and install date, why it is here, the commands it gives and when they last
// ran, the other versions installed beside it, where it lives, and two actions: Open Its
// Folder (in this window, the package picked) and Copy Remove Command, with which
// installation that command removes it from. Its close button and Escape close it. It follows the model's pick and report.
class PackageDetails : public QScrollArea {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &path)> openFolder; // leave the page, show the item in its folder
        std::function<void(const QString &text, const QString &note)> copy;
    };
    PackageDetails(PackagesModel &model, Actions actions, QWidget *parent = nullptr);

    // The package shown; none when nothing is picked.
    std::optional<Package> package() const { return m_package; }
    QPushButton *button(const QString &name) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    void addMore(QVBoxLayout *column);

    PackagesModel &m_model;
    Actions m_actions;
    std::optional<Package> m_package;
};
