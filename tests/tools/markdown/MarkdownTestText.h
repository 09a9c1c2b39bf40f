#pragma once

#include <QString>

// Test texts written as UTF-8 literals.
inline QString u(const char *s)
{
    return QString::fromUtf8(s);
}
