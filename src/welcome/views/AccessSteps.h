#pragma once

#include <QWidget>

class WelcomeFlow;

// The small steps of the folder check: a spinner while the folders are opened, and the
// list of folders that stayed closed, each with its reason, with Check Again and Continue.
class CheckingStep : public QWidget {
    Q_OBJECT
public:
    explicit CheckingStep(QWidget *parent = nullptr);
};

class ClosedFoldersStep : public QWidget {
    Q_OBJECT
public:
    ClosedFoldersStep(WelcomeFlow &flow, QWidget *parent = nullptr);
};
