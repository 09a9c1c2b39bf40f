#pragma once

#include "about/views/AboutActions.h"

#include <QWidget>

class QLineEdit;
class QVBoxLayout;

// The Guide's two faces: the searchable grid of topics, or one topic's steps.
class GuidePage : public QWidget {
    Q_OBJECT
public:
    GuidePage(AboutWindow &window, std::function<void(ShowMe)> showMe, QWidget *parent = nullptr);

private:
    void fill();

    AboutWindow &m_window;
    std::function<void(ShowMe)> m_showMe;
    QLineEdit *m_search = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout;
};
