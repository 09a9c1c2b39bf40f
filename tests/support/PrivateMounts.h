#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

// Mounts for one test: `body` runs in a child process with a mount namespace of its own
// (inside a user namespace of its own when the test does not run as root), so it can
// mount a small tmpfs or bind a folder inside its fixture without touching the machine's
// mounts; they vanish with the child. The body reports by its exit code (0: passed) and
// writes what went wrong to stderr.
namespace PrivateMounts {

// The child's exit code; none when this system gives no mount namespace (skip the test).
std::optional<int> run(const std::function<int()> &body);

// In the body: mounts a tmpfs of `bytes` at the folder `at`, or binds the folder `from`
// at the folder `at`. False (with a line on stderr) when the kernel refused.
bool tmpfs(const QByteArray &at, qint64 bytes = 8 << 20);
bool bind(const QByteArray &from, const QByteArray &at);

}
