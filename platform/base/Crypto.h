#pragma once
// Cryptographic primitives the app and the stand-in service share, on OpenSSL.
#include <optional>
#include <string>
#include <string_view>

namespace base::crypto {

// Standard Base64 with padding.
std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

// Single DES (OpenSSL's legacy provider, loaded into a private library context) with PKCS#7
// padding. `key` must hold at least 8 bytes (only the first 8 are used); a shorter key gives nullopt.
// `iv` empty means ECB; else its first 8 bytes are the CBC vector.
std::optional<std::string> desEncrypt(std::string_view plain, std::string_view key, std::string_view iv = {});
std::optional<std::string> desDecrypt(std::string_view cipher, std::string_view key,
                                      std::string_view iv = {});

std::string sha256Hex(std::string_view bytes);
std::string md5Hex(std::string_view bytes);
// PBKDF2-HMAC-SHA256, hex output.
std::string pbkdf2Hex(std::string_view password, std::string_view salt, int iterations, int length = 32);
// Constant-time comparison.
bool equalConstantTime(std::string_view a, std::string_view b);
std::string randomHex(size_t bytes);

} // namespace base::crypto
