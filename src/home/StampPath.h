#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>

// Reads the path data of a stamp's drawing: the M, L, H, V, C, S, A and Z commands of SVG
// path data, absolute and relative, with arcs turned into cubic pieces. Malformed text never
// fails: it gives the part of the drawing that could be read.
namespace StampPath {

struct Token {
    enum class Type : quint8 { command, number };
    Type type = Type::number;
    QChar command;
    double number = 0;
    bool operator==(const Token &) const = default;
};

QList<Token> tokens(const QString &text);
QPainterPath path(const QString &text);
// The signed angle in radians from `u` to `v`.
double angle(QPointF u, QPointF v);

}
