#pragma once
// Small class-method helpers the request layer and the screens lean on: the random code and the
// device identifier sent with every request, and text tests for mobile numbers, e-mail addresses
// and bank-card numbers.
#include <cstdint>
#include <string>

class QXUtils {
public:
    // `length` characters drawn uniformly from 0-9, A-Z and a-z (0 or less gives "").
    static std::string generateRandomStringWithLength(int64_t length);
    // This installation's identifier as UUID text (36 upper-case characters): a random UUID made
    // on first use and kept in the data folder, so it says nothing about the machine.
    static std::string getUUIDString();

    // 11 characters: "13" and a digit, "15" and a digit other than 4, or "18" and a digit or a
    // comma, then 8 digits.
    static bool isPhoneNumberByRegex(const std::string& text);
    static bool isValitadeEmail(const std::string& text);
    // Digits only (the empty text included) passing the Luhn check.
    static bool isBankCardNumber(const std::string& text);

    // Whether the whole `text` matches the ICU regular expression `pattern`.
    static bool matchesPattern(const std::string& pattern, const std::string& text);
};
