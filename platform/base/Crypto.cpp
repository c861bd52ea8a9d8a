/*
 * Wraps OpenSSL's EVP interfaces for Base64, single DES, SHA-256 and MD5 digests, PBKDF2,
 * constant-time comparison and random hex. DES encryption and decryption share des(), which takes
 * its ciphers from a lazily built process-wide library context holding the legacy and default
 * providers. Digests and random bytes are turned into lowercase-or-upper hex through hexString,
 * and failures come back as nullopt or an empty string, not as exceptions.
 */
#include "Crypto.h"

#include <memory>
#include <mutex>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include "Random.h"
#include "TextCoding.h"

namespace base::crypto {

namespace {

// Single DES lives in OpenSSL's legacy provider. It is loaded into a private library context so
// the rest of the process keeps OpenSSL's default algorithm set.
struct DesContext {
    OSSL_LIB_CTX* ctx{nullptr};
    EVP_CIPHER* ecb{nullptr};
    EVP_CIPHER* cbc{nullptr};
    // Provider load results are not checked. If a fetch fails, ecb or cbc stays null and des()
    // returns nullopt for that mode.
    DesContext() {
        ctx = OSSL_LIB_CTX_new();
        if (!ctx) return;
        OSSL_PROVIDER_load(ctx, "legacy");
        OSSL_PROVIDER_load(ctx, "default");
        ecb = EVP_CIPHER_fetch(ctx, "DES-ECB", nullptr);
        cbc = EVP_CIPHER_fetch(ctx, "DES-CBC", nullptr);
    }
};

DesContext& desContext() {
    // Built once on first use. Function-local static initialisation is thread-safe, and the object
    // is never destroyed, so it stays valid through static destruction.
    static DesContext* c = new DesContext();
    return *c;
}

std::optional<std::string> des(std::string_view input, std::string_view key, std::string_view iv,
                               bool encrypt) {
    // DES reads only the first 8 bytes of key and iv, so shorter ones are refused before OpenSSL
    // sees them.
    if (key.size() < 8 || (!iv.empty() && iv.size() < 8)) return std::nullopt;
    DesContext& dc = desContext();
    const EVP_CIPHER* cipher = iv.empty() ? dc.ecb : dc.cbc;
    if (!cipher) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    auto k = reinterpret_cast<const unsigned char*>(key.data());
    auto v = iv.empty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex2(ctx.get(), cipher, k, v, encrypt ? 1 : 0, nullptr) != 1) return std::nullopt;
    // Padding 1 is PKCS#7. On decryption, a wrong key or damaged input usually makes
    // EVP_CipherFinal_ex fail, which gives nullopt.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    // EVP_CipherUpdate may write up to the input size plus one block less a byte, and Final adds
    // at most one 8-byte block, so 16 spare bytes cover both. Example: 5 plaintext bytes become 8
    // cipher bytes.
    std::string out(input.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    auto o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

std::string hex(const unsigned char* p, size_t n) {
    return hexString({reinterpret_cast<const char*>(p), n});
}

std::string digestHex(const char* name, std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_MD* md_ = EVP_MD_fetch(nullptr, name, nullptr);
    // An unknown digest name gives an empty string.
    if (!md_) return "";
    EVP_Digest(bytes.data(), bytes.size(), md, &len, md_, nullptr);
    EVP_MD_free(md_);
    return hex(md, len);
}

} // namespace

std::string base64Encode(std::string_view bytes) {
    // Four characters per started group of 3 bytes, plus one for the terminating NUL that
    // EVP_EncodeBlock writes. Example: 4 bytes need 8 characters and 9 bytes of room, and the NUL
    // is then cut by resize.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    // Padding is required: the length must be a multiple of four, and only the last group may pad.
    if (text.size() % 4 != 0) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                  c == '/';
        // '=' is allowed only in the last two places, and in the second-to-last only when the last
        // is '=' too. "QQ==" passes, "QQ=A" does not.
        if (c == '=') ok = i >= text.size() - 2 && (i == text.size() - 1 || text[text.size() - 1] == '=');
        if (!ok) return std::nullopt;
    }
    // An empty text decodes to an empty string without calling OpenSSL.
    if (text.empty()) return std::string();
    std::string out(text.size() / 4 * 3, '\0');
    int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    size_t len = static_cast<size_t>(n);
    // EVP_DecodeBlock counts padding characters as zero bytes.
    if (text.size() >= 1 && text.back() == '=') --len;
    // Example: "QQ==" comes back from EVP_DecodeBlock as 3 bytes, and both '=' are subtracted,
    // leaving 1.
    if (text.size() >= 2 && text[text.size() - 2] == '=') --len;
    out.resize(len);
    return out;
}

std::optional<std::string> desEncrypt(std::string_view plain, std::string_view key, std::string_view iv) {
    return des(plain, key, iv, true);
}

std::optional<std::string> desDecrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
    return des(cipher, key, iv, false);
}

std::string sha256Hex(std::string_view bytes) {
    return digestHex("SHA256", bytes);
}
std::string md5Hex(std::string_view bytes) {
    return digestHex("MD5", bytes);
}

std::string pbkdf2Hex(std::string_view password, std::string_view salt, int iterations, int length) {
    // length bytes of derived key, hex-encoded to 2*length characters. An empty string means the
    // derivation failed.
    std::string out(static_cast<size_t>(length), '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), length,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return "";
    return hex(reinterpret_cast<const unsigned char*>(out.data()), out.size());
}

bool equalConstantTime(std::string_view a, std::string_view b) {
    // A length mismatch presets diff. The loop then runs over every byte of the shorter input with
    // no early exit, so the time depends on the lengths alone.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string randomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    // Fills raw with bytes random bytes, giving a hex text of twice that length.
    Random::bytes(raw.data(), bytes);
    return hex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

} // namespace base::crypto
