/*
 * Verifies RSA signatures over text, using a public key that is given as PEM and kept on disk
 * between calls. setPublicKeyPEM cuts the PEM down to the key's PKCS#1 DER with parsePEM and
 * writes it to a file named from the tag. verifyString reads that file back on every call, so the
 * object itself holds only the PEM and the tag, and it verifies only once setPublicKeyPEM has run
 * for its tag.
 */
#include "analytics/TmCrypto.h"

#include "analytics/TmUtils.h"
#include "platform/core/FileLocations.h"
#include "platform/core/Files.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace zm {

namespace {

// DER of the AlgorithmIdentifier for rsaEncryption with NULL parameters.
constexpr uint8_t kRsaAlgorithm[] = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};

// The key store's file for a class "key", type "RSA" and the tag.
std::filesystem::path keyFile(const std::string& tag) {
    return core::FileLocations::shared().applicationSupport / "Keys" / ("key-RSA-" + core::hexString(tag) + ".der");
}

// Reads a DER tag and its length (short form, or long form with up to four bytes); false past the end.
bool readHeader(const core::Bytes& der, size_t& at, uint8_t tag) {
    // The tag must match and at least one length byte must follow it. A first length byte of 0x80
    // or less ends the header; above that, its low seven bits count the length bytes to skip, so
    // 0x81 leaves `at` three places past where it began.
    if (at >= der.size() || der[at++] != tag || at >= der.size())
        return false;
    const uint8_t first = der[at++];
    if (first <= 0x80)
        return true;
    const size_t count = first & 0x7F;
    if (count > 4 || at + count > der.size())
        return false;
    at += count;
    return true;
}

} // namespace

std::optional<core::Bytes> TmCrypto::parsePEM(std::string_view pem) {
    const size_t begin = pem.find("-----BEGIN ");
    if (begin == std::string_view::npos)
        return std::nullopt;
    // The search starts at begin + 11, the length of "-----BEGIN ", and the closing dashes must be
    // followed by a newline; bodyStart then skips those six characters.
    const size_t markerEnd = pem.find("-----\n", begin + 11);
    if (markerEnd == std::string_view::npos)
        return std::nullopt;
    const size_t bodyStart = markerEnd + 6;
    const size_t end = pem.find("-----END ", bodyStart);
    if (end == std::string_view::npos)
        return std::nullopt;
    const auto der = TmUtils::base64Decode(pem.substr(bodyStart, end - bodyStart));
    if (!der || der->empty())
        return std::nullopt;
    size_t at = 0;
    // The body must be a SubjectPublicKeyInfo: an outer SEQUENCE, exactly the algorithm bytes
    // above, then a BIT STRING whose first content byte (the unused-bit count) is zero. Everything
    // after that byte is returned, and that is the form d2i_PublicKey reads in verifyString.
    if (!readHeader(*der, at, 0x30))
        return std::nullopt;
    if (der->size() < at + sizeof kRsaAlgorithm || !std::equal(std::begin(kRsaAlgorithm), std::end(kRsaAlgorithm), der->begin() + at))
        return std::nullopt;
    at += sizeof kRsaAlgorithm;
    if (!readHeader(*der, at, 0x03) || at >= der->size() || (*der)[at] != 0)
        return std::nullopt;
    return core::Bytes(der->begin() + at + 1, der->end());
}

void TmCrypto::setPublicKeyPEM(const std::string& pem, const std::string& tag) {
    m_publicKeyPEM = pem;
    m_publicKeyTag = tag;
    const std::filesystem::path file = keyFile(tag);
    std::error_code error;
    // The old file goes first, so a PEM that does not parse leaves the tag with no key and
    // verifyString answers false.
    std::filesystem::remove(file, error);
    const auto key = parsePEM(pem);
    if (!key || !core::createDirectories(file.parent_path()))
        return;
    (void)core::writeFileAtomically(file, core::asText(*key));
}

bool TmCrypto::verifyString(std::string_view text, std::string_view signature) const {
    // A DER public key: a few hundred bytes.
    constexpr size_t kMostKeyBytes = 64 * 1024;
    const auto stored = core::readRegularFile(keyFile(m_publicKeyTag), kMostKeyBytes);
    const auto signatureBytes = TmUtils::base64Decode(signature);
    if (!stored || !signatureBytes)
        return false;
    const auto* der = reinterpret_cast<const unsigned char*>(stored->data());
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        d2i_PublicKey(EVP_PKEY_RSA, nullptr, &der, static_cast<long>(stored->size())), EVP_PKEY_free);
    if (!key)
        return false;
    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                             EVP_PKEY_CTX_free);
    // SHA-1 of the text, checked with PKCS#1 v1.5 padding and SHA-1 set as the signature digest;
    // any step that fails answers false.
    const core::Bytes digest = TmUtils::getSHA1(text);
    return context && EVP_PKEY_verify_init(context.get()) == 1 &&
           EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) == 1 &&
           EVP_PKEY_CTX_set_signature_md(context.get(), EVP_sha1()) == 1 &&
           EVP_PKEY_verify(context.get(), signatureBytes->data(), signatureBytes->size(), digest.data(), digest.size()) == 1;
}

} // namespace zm
