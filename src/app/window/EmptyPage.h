#pragma once

#include <QWidget>

class QLabel;

// The detail column's page for a page whose own view is not part of the program: the
// page's title and nothing else, so nothing pretends to work.
class EmptyPage : public QWidget {
    Q_OBJECT
public:
    explicit EmptyPage(QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const;

private:
    QLabel *m_title;
};
