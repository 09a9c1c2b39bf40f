/*
 * Computes a SHA-256 digest with one of two engines, picked when the object is made: OpenSSL's EVP
 * functions, bound at run time, or QCryptographicHash. The function table is filled once per
 * process and shared, while each Context owns its digest state. Whether Context::context is null
 * tells addData and result which engine holds the data.
 */
#include "platform/Sha256.h"

#include "platform/LateLibrary.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

namespace {

// The crypto library is opened by the first digest (a worker's), not at the program's start.
struct Crypto {
    // These signatures must match those in openssl/evp.h, as the functions are found by name at
    // run time.
    EVP_MD_CTX *(*newContext)() = nullptr;
    void (*freeContext)(EVP_MD_CTX *) = nullptr;
    const EVP_MD *(*sha256)() = nullptr;
    int (*init)(EVP_MD_CTX *, const EVP_MD *, ENGINE *) = nullptr;
    int (*update)(EVP_MD_CTX *, const void *, size_t) = nullptr;
    int (*final)(EVP_MD_CTX *, unsigned char *, unsigned int *) = nullptr;
};

const Crypto *crypto()
{
    // Concurrent first callers wait for this one initialisation; a failure is remembered too, so
    // the library is not tried again.
    static const Crypto *const found = []() -> const Crypto * {
        static Crypto table;
        void *library = LateLibrary::open(QUENDO_CRYPTO_LIBRARY);
        const bool all = LateLibrary::bind(library, "EVP_MD_CTX_new", table.newContext)
            && LateLibrary::bind(library, "EVP_MD_CTX_free", table.freeContext)
            && LateLibrary::bind(library, "EVP_sha256", table.sha256)
            && LateLibrary::bind(library, "EVP_DigestInit_ex", table.init)
            && LateLibrary::bind(library, "EVP_DigestUpdate", table.update)
            && LateLibrary::bind(library, "EVP_DigestFinal_ex", table.final);
        if (!all)
            qWarning("Sha256: %s cannot be used; digests are made without the processor's SHA instructions",
                     QUENDO_CRYPTO_LIBRARY);
        // A partly bound table is never handed out: callers get every function or null.
        return all ? &table : nullptr;
    }();
    return found;
}

}

// The crypto library's digest, or Qt's portable one when that library cannot be opened.
struct Sha256::Context {
    // Must stay declared before context, whose initialiser uses it.
    const Crypto *functions = crypto();
    EVP_MD_CTX *context = functions ? functions->newContext() : nullptr;
    QCryptographicHash portable{QCryptographicHash::Sha256};
    ~Context()
    {
        if (context)
            functions->freeContext(context);
    }
};

Sha256::Sha256() : m_context(std::make_unique<Context>())
{
    if (m_context->context)
        m_context->functions->init(m_context->context, m_context->functions->sha256(), nullptr);
}

// Defined here, where Context is complete, as unique_ptr needs to delete it.
Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView data)
{
    if (data.isEmpty())
        return;
    if (m_context->context)
        m_context->functions->update(m_context->context, data.data(), size_t(data.size()));
    else
        m_context->portable.addData(data);
}

QByteArray Sha256::result()
{
    if (!m_context->context)
        return m_context->portable.result();
    // Room for the largest EVP digest; the library reports 32 bytes for SHA-256 and the rest is
    // cut off.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    m_context->functions->final(m_context->context, reinterpret_cast<unsigned char *>(digest.data()), &length);
    digest.truncate(int(length));
    return digest;
}
