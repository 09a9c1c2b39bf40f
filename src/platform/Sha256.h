#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// A streaming SHA-256 digest through the system's crypto library, which uses the processor's
// SHA instructions where it has them (several times faster than a portable implementation
// over gigabytes of duplicates). The library is opened by the first digest, never at the
// program's start; without it the digest is Qt's portable one. Any thread (a worker's: the
// first opens the library); one object per digest.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(QByteArrayView data);
    // The 32 bytes of the digest; the object is spent afterwards.
    QByteArray result();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};
