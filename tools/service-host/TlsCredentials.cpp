#include "tools/service-host/TlsCredentials.h"

#include <openssl/err.h>

namespace zm {

namespace {

// OpenSSL's reason for the last failure of this thread, and its queue left empty for the next.
std::string lastTlsError() {
    char text[256] = "unknown error";
    if (const unsigned long code = ERR_get_error())
        ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

} // namespace

core::Result<TlsCredentials> TlsCredentials::load(const std::string& certificate, const std::string& key) {
    TlsCredentials credentials(SSL_CTX_new(TLS_server_method()));
    SSL_CTX* context = credentials.context();
    const auto failure = [&](const std::string& what) {
        return core::Error{"TlsCredentials", 0, what + ": " + lastTlsError(), {}};
    };
    if (!context)
        return failure("cannot make a TLS context");
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // A peer may not make the server work through handshakes again on the same connection.
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    if (SSL_CTX_use_certificate_chain_file(context, certificate.c_str()) != 1)
        return failure("cannot use the certificate " + certificate);
    if (SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(context) != 1)
        return failure("cannot use the key " + key + " with the certificate " + certificate);
    return credentials;
}

} // namespace zm
