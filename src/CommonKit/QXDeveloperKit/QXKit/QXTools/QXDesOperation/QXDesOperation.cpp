/*
 * Wraps base::crypto's single DES for the app: it checks key length and size limits, picks ECB or
 * CBC with a fixed vector, and converts between cipher bytes and padded Base64. Encryption refuses
 * texts that would not fit the 1024-byte buffer after padding; decryption first checks the Base64
 * by hand, then the decoded size, then that the plain bytes are UTF-8.
 */
#include "QXDesOperation.h"

#include "base/Crypto.h"
#include "base/Settings.h"
#include "base/TextCoding.h"

namespace {

// The CBC vector 5a3c910e77d248b6, first byte first.
const std::string kFixedVector{"\x5a\x3c\x91\x0e\x77\xd2\x48\xb6", 8};
constexpr size_t kKeyBytes = 8;

// Standard Base64 with padding: a multiple of four characters from the RFC 4648 alphabet.
bool isPaddedBase64(const std::string& text) {
    // Padded Base64 always comes in groups of four characters, so any other length is refused at
    // once.
    if (text.size() % 4 != 0) return false;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            // '=' may stand only in the last two places; "Q=Q=" fails here, "QQ==" passes.
            if (i + 2 < text.size()) return false;
            ++padding;
            continue;
        }
        // Once padding has started, any letter after it is refused.
        if (padding > 0) return false;
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '+' || c == '/';
        if (!ok) return false;
    }
    return true;
}

} // namespace

std::string QXDesOperation::appKey() {
    // Read from the settings each call, so a changed "desKey" setting takes effect on the next
    // encryption.
    return base::Settings::shared().string("desKey");
}

std::optional<std::string> QXDesOperation::encryptUseDES(const std::string& plainText, const std::string& key,
                                                         bool isHaveRandomNumber) {
    if (key.size() < kKeyBytes) return std::nullopt;
    // PKCS#7 always adds 1 to 8 bytes; from 1024 bytes on the cipher no longer fits the buffer.
    if (plainText.size() >= kBufferSize) return std::nullopt;
    // Only the first 8 key bytes are passed on; an empty vector selects ECB, the fixed one CBC.
    auto cipher = base::crypto::desEncrypt(plainText, key.substr(0, kKeyBytes),
                                           isHaveRandomNumber ? kFixedVector : std::string{});
    if (!cipher) return std::nullopt;
    return base::crypto::base64Encode(*cipher);
}

std::optional<std::string> QXDesOperation::decryptUseDES(const std::string& cipherText,
                                                         const std::string& key, bool isHaveRandomNumber) {
    // An empty text passes the Base64 check but decodes to no bytes, which the empty check below
    // refuses.
    if (key.size() < kKeyBytes || !isPaddedBase64(cipherText)) return std::nullopt;
    auto cipher = base::crypto::base64Decode(cipherText);
    if (!cipher || cipher->empty() || cipher->size() > kBufferSize) return std::nullopt;
    auto plain = base::crypto::desDecrypt(*cipher, key.substr(0, kKeyBytes),
                                          isHaveRandomNumber ? kFixedVector : std::string{});
    // Bytes that decrypt with valid padding under a wrong key are usually not UTF-8, so this check
    // gives nullopt for them too.
    if (!plain || !base::isUtf8(*plain)) return std::nullopt;
    return plain;
}
