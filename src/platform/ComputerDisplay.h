#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

class QScreen;

// One attached display as the window system knows it.
struct ComputerDisplay {
    QString name;
    std::optional<double> inches;
    QSize pixels;
    qint64 hertz = 0;
    bool isBuiltIn = false;
    std::optional<QSize> looksLike;
    friend bool operator==(const ComputerDisplay &, const ComputerDisplay &) = default;

    // The facts a screen gives, apart from the screen (tests build them by hand).
    struct Facts {
        QString manufacturer;
        QString model;
        QString connector;
        QSizeF millimetres;
        QSize points;
        double pixelRatio = 1;
        double refreshRate = 0;
    };
    static ComputerDisplay fromFacts(const Facts &facts);
    // Every screen, built-in displays first. Main thread.
    static QList<ComputerDisplay> all();
};
