#pragma once

#include <QObject>

#include <utility>

// The rule of every tracked value of a model: a set stores the value and announces it
// through `signal` only when it differs. True when it did.
template <typename Object, typename Sender, typename T, typename U>
bool assignChanged(Object *object, T &member, U &&value, void (Sender::*signal)())
{
    if (member == value)
        return false;
    member = std::forward<U>(value);
    Q_EMIT(object->*signal)();
    return true;
}
