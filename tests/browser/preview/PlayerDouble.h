#pragma once

#include "browser/preview/PlayerEngine.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <cmath>
#include <memory>

// An engine that plays nothing: it records what the player asks of it, and a test makes
// it report ticks, the end and the check of the file.
class EngineDouble final : public PlayerEngine {
public:
    EngineDouble(QString path, Events events)
        : path(std::move(path)), events(std::move(events))
    {
    }
    void play() override { playing = true; ++plays; }
    void pause() override { playing = false; }
    void seek(double seconds) override { seeks << seconds; }
    void setVideoOutput(QObject *output) override { out = output; }
    QObject *videoOutput() const override { return out; }

    QString path;
    Events events;
    bool playing = false;
    int plays = 0;
    QList<double> seeks;
    QObject *out = nullptr;
};

// Makes engine doubles and keeps a handle on each.
struct EngineMaker {
    QList<QPointer<EngineDouble>> made;
    PlayerEngine::Maker maker()
    {
        return [this](const QString &path, PlayerEngine::Events events) -> PlayerEngine * {
            auto *engine = new EngineDouble(path, std::move(events));
            made << engine;
            return engine;
        };
    }
    EngineDouble *last() const { return made.isEmpty() ? nullptr : made.last().data(); }
};

// A place where some files are kept only online and the network can go away.
class CloudDouble final : public PlayerCloud {
public:
    bool isCloudOnly(const QString &path) const override { return online.contains(path); }
    std::optional<qint64> cloudSize(const QString &) const override { return size; }
    bool isOffline() const override { return offline; }
    std::function<void()> fetch(const QString &path, std::function<void(double)> progressed,
                                std::function<void(bool)> finished) override
    {
        fetching = path;
        progress = std::move(progressed);
        done = std::move(finished);
        ++fetches;
        return [this] { ++cancels; };
    }
    // The fetch ends: the file is here now (or not).
    void arrive(bool ok)
    {
        if (ok)
            online.removeAll(fetching);
        done(ok);
    }

    QStringList online;
    std::optional<qint64> size;
    bool offline = false;
    QString fetching;
    std::function<void(double)> progress;
    std::function<void(bool)> done;
    int fetches = 0;
    int cancels = 0;
};
