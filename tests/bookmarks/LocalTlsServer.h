/*
 * Accepts TLS connections under a certificate made in memory and answers each complete request
 * with the same page. A connection passes through two stages: a notifier first copies the client's
 * opening bytes without taking them off the socket, then encrypt() hands the same descriptor to a
 * QSslSocket, which does the handshake and serves the page. Hellos and requests are kept in
 * separate lists, so a test can tell a client that merely connected from one that went on to ask
 * for the page. The event loop has to run for either stage to move.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <sys/socket.h>

// A tiny HTTPS/1.0 server for the page reader's tests, on one address of this machine: it
// answers every request with one page, under a throwaway certificate made at run time for
// one host name. It keeps what each client said before the encryption (its hello, which
// names the host it asks for).
class LocalTlsServer : public QTcpServer {
public:
    struct Identity {
        QSslCertificate certificate;
        QSslKey key;
    };

    // A self-signed certificate for `hostName` alone, with its key.
    static Identity makeIdentity(const QByteArray &hostName)
    {
        EVP_PKEY *key = EVP_EC_gen("P-256");
        X509 *certificate = X509_new();
        // The field counts from zero, so 2 means X.509 version 3, the version that may carry the
        // extension added below.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from an hour ago until a day from now, so the certificate is already in force when
        // the handshake checks it.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME *name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(hostName.constData()),
                                   -1, -1, 0);
        // Issuer and subject are the same name, which makes the certificate its own issuer: a test
        // can trust it by adding this very certificate as an authority.
        X509_set_issuer_name(certificate, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        // For "rebind.test" this is "DNS:rebind.test", the form in which OpenSSL's extension
        // parser takes a host name.
        const QByteArray san = "DNS:" + hostName;
        if (X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, san.constData())) {
            X509_add_ext(certificate, extension, -1);
            X509_EXTENSION_free(extension);
        }
        // Signed last, because the signature covers the names, dates, key and extension set above;
        // a later change would make it invalid.
        X509_sign(certificate, key, EVP_sha256());
        Identity identity;
        // PEM text carries both objects over from OpenSSL to Qt. Qt parses its own copies, so the
        // OpenSSL ones can be freed right after.
        identity.certificate = QSslCertificate(pem([&](BIO *bio) { return PEM_write_bio_X509(bio, certificate); }));
        identity.key = QSslKey(pem([&](BIO *bio) {
                                   return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
                               }),
                               QSsl::Ec);
        X509_free(certificate);
        EVP_PKEY_free(key);
        return identity;
    }

    LocalTlsServer(Identity identity, QByteArray page) : m_identity(std::move(identity)), m_page(std::move(page)) {}

    bool listenOn(const QHostAddress &address, quint16 port = 0) { return listen(address, port); }

    // Each client's first bytes, before the encryption.
    const QList<QByteArray> &hellos() const { return m_hellos; }
    // The request heads received once encrypted, in order.
    const QList<QByteArray> &requests() const { return m_requests; }

protected:
    // Takes the raw descriptor instead of letting QTcpServer make a plain socket and queue it, so
    // nothing reads the hello before it has been recorded.
    void incomingConnection(qintptr descriptor) override
    {
        // Looked at before the encryption starts: the hello is only peeked, left for it.
        auto *notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier, descriptor] {
            char bytes[4096];
            // MSG_PEEK leaves the bytes in the socket's queue, where the TLS handshake still has
            // to find them; MSG_DONTWAIT keeps the test's thread from blocking.
            const ssize_t got = ::recv(int(descriptor), bytes, sizeof bytes, MSG_PEEK | MSG_DONTWAIT);
            if (got <= 0 && errno == EAGAIN)
                return;
            // Switched off before the descriptor changes hands: the peeked bytes are still unread,
            // so the notifier would fire again and start a second encryption. It is deleted later
            // because this runs inside its own signal.
            notifier->setEnabled(false);
            notifier->deleteLater();
            m_hellos.append(QByteArray(bytes, int(std::max<ssize_t>(got, 0))));
            encrypt(descriptor);
        });
    }

private:
    static QByteArray pem(const std::function<int(BIO *)> &write)
    {
        BIO *bio = BIO_new(BIO_s_mem());
        write(bio);
        char *data = nullptr;
        // The pointer leads into the bio's own memory, so the bytes are copied into a QByteArray
        // before the bio is freed.
        const long size = BIO_get_mem_data(bio, &data);
        QByteArray out(data, int(size));
        BIO_free(bio);
        return out;
    }

    void encrypt(qintptr descriptor)
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            socket->deleteLater();
            return;
        }
        // Certificate and key must be in place before startServerEncryption(), since the handshake
        // presents them. VerifyNone means that no certificate is asked of the client.
        socket->setLocalCertificate(m_identity.certificate);
        socket->setPrivateKey(m_identity.key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // Shared with the lambda, so a head that arrives in pieces adds up across calls and the
        // buffer lives as long as the connection to the signal.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            m_requests.append(buffer->left(end));
            buffer->clear();
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(m_page.size())
                          + "\r\nConnection: close\r\n\r\n" + m_page);
            socket->disconnectFromHost();
        });
        // The socket removes itself once the connection ends, whether the page was served or the
        // client broke off the handshake.
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

    Identity m_identity;
    QByteArray m_page;
    QList<QByteArray> m_hellos;
    QList<QByteArray> m_requests;
};
