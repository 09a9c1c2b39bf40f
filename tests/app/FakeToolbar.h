/*
 * Implements ToolbarHost on public fields, so a test can set what the toolbar reports and read
 * back what was done to it.
 */
#pragma once

#include "app/ToolbarButtons.h"

// A toolbar with plain lists, standing in for a window's toolbar.
class FakeToolbar : public ToolbarHost {
public:
    explicit FakeToolbar(QString id = QStringLiteral("main-A")) : id(std::move(id)) {}

    QString identifier() const override { return id; }
    QStringList identifiers() const override { return items; }
    void setIdentifiers(const QStringList &list) override
    {
        items = list;
        // Counts each call, even one that passes the list already held.
        ++setCount;
    }
    QSet<QString> allowedIdentifiers() const override { return allowed; }
    QStringList defaultIdentifiers() const override { return defaults; }
    int displayMode() const override { return mode; }
    void setDisplayMode(int m) override { mode = m; }
    bool isCustomizing() const override { return customizing; }
    // Counts the request and leaves customizing as it was; a test sets that flag itself.
    void runCustomization() override { ++customizations; }
    bool isFront() const override { return front; }

    QString id;
    QStringList items;
    QSet<QString> allowed;
    QStringList defaults;
    int mode = 0;
    bool customizing = false;
    bool front = false;
    int setCount = 0;
    int customizations = 0;
};
