// Money as text from a server or a person: base::Amount's reading (parse, fromValue) and its
// arithmetic on what it read (times a decimal factor, divided, written back), and the kit's
// currency formatting (Calculate).
//
// Input: a text; its first line is read as an amount, the second as a factor.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "QXTools/Category/Calculate.h"
#include "base/Amount.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string_view input = fuzz::text(data, size);
    const size_t line = input.find('\n');
    const std::string_view amountText = input.substr(0, line);
    const std::string_view factor =
        line == std::string_view::npos ? std::string_view("0.002") : input.substr(line + 1);

    const auto amount = base::Amount::parse(amountText);
    const base::Value asText = std::string(amountText);
    (void)base::Amount::fromValue(asText);
    (void)base::Amount::valueOr0(base::Value{{"money", asText}}, "money");
    for (const base::Amount a : {amount.value_or(base::Amount()), base::Amount::fromFen(123456789)}) {
        (void)a.toString();
        (void)a.toPlainString();
        if (auto product = a.times(factor)) (void)product->toString();
        (void)a.dividedBy(3);
        (void)a.dividedBy(10000).toString();
    }
    // Read back, what is written reads as the same amount.
    if (amount && base::Amount::parse(amount->toString()) != amount) __builtin_trap();
    (void)Calculate::stringToFormatCurrencyString(std::string(amountText));
    return 0;
}
