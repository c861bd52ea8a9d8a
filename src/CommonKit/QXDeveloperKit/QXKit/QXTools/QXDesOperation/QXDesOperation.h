#pragma once
// Single DES of a text's UTF-8 bytes with PKCS#7 padding, handed back as standard padded Base64.
// Every password the client sends is trimmed and then enciphered here under the app-wide key.
#include <optional>
#include <string>

class QXDesOperation {
public:
    // Cipher and plain bytes are limited to one 1024-byte block of work, as the server expects.
    static constexpr size_t kBufferSize = 1024;

    // The app-wide key: setting "desKey" (resources/settings.default.json holds the service's key).
    static std::string appKey();

    // `isHaveRandomNumber` NO: ECB; YES: CBC with a fixed 8-byte vector. Only the key's first 8
    // bytes count; a key of fewer than 8 bytes, or a text of 1024 bytes or more, gives nullopt.
    static std::optional<std::string> encryptUseDES(const std::string& plainText, const std::string& key,
                                                    bool isHaveRandomNumber);
    // The reverse; nullopt for text that is not padded Base64, a cipher over 1024 bytes, bad padding
    // under the key, or plain bytes that are not UTF-8.
    static std::optional<std::string> decryptUseDES(const std::string& cipherText, const std::string& key,
                                                    bool isHaveRandomNumber);
};
