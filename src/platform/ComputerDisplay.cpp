/*
 * Turns each screen Qt knows into a display record, with `all` gathering the raw facts and
 * `fromFacts` deriving name, size and resolution from them without touching Qt's screens, so it
 * also works on made-up facts.
 */
#include "platform/ComputerDisplay.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

ComputerDisplay ComputerDisplay::fromFacts(const Facts &facts)
{
    ComputerDisplay display;
    const QString maker = facts.manufacturer.trimmed();
    const QString model = facts.model.trimmed();
    // A model that already starts with the maker's name isn't given it twice; without a model the
    // connector names the display.
    if (!model.isEmpty())
        display.name = maker.isEmpty() || model.startsWith(maker, Qt::CaseInsensitive) ? model : maker + u' ' + model;
    else
        display.name = facts.connector;
    // 344 × 194 mm gives 15.5 inches; a screen reporting no size gives 0 and leaves `inches`
    // unset.
    const double diagonal = std::hypot(facts.millimetres.width(), facts.millimetres.height()) / 25.4;
    if (diagonal > 1)
        display.inches = std::round(diagonal * 10) / 10;
    // Qt lists no modes: the current one stands for the native one.
    display.pixels = QSize(int(facts.points.width() * facts.pixelRatio), int(facts.points.height() * facts.pixelRatio));
    display.hertz = qint64(std::lround(facts.refreshRate));
    for (const char *prefix : {"eDP", "LVDS", "DSI"})
        if (facts.connector.startsWith(QLatin1String(prefix)))
            display.isBuiltIn = true;
    // 1280 × 720 points at ratio 2 are 2560 × 1440 pixels, so the scaled size is worth keeping.
    if (facts.points.width() >= 1 && facts.points != display.pixels)
        display.looksLike = facts.points;
    return display;
}

QList<ComputerDisplay> ComputerDisplay::all()
{
    QList<ComputerDisplay> list;
    for (QScreen *screen : QGuiApplication::screens()) {
        Facts facts;
        facts.manufacturer = screen->manufacturer();
        facts.model = screen->model();
        facts.connector = screen->name();
        facts.millimetres = screen->physicalSize();
        facts.points = screen->geometry().size();
        facts.pixelRatio = screen->devicePixelRatio();
        facts.refreshRate = screen->refreshRate();
        list << fromFacts(facts);
    }
    // Built-in displays come first; the stable sort otherwise keeps Qt's order.
    std::stable_sort(list.begin(), list.end(),
                     [](const ComputerDisplay &a, const ComputerDisplay &b) { return a.isBuiltIn && !b.isBuiltIn; });
    return list;
}
