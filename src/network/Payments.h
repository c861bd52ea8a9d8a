#pragma once
// What a road that moves money hands from step to step: one record per road, built once from its
// form, with every amount a base::Amount from the moment the form reads it. Only the endpoint
// wrapper that sends a record turns it into the service's form fields (texts), so no screen writes
// or reads money as text on its way to the service. An amount the user typed keeps the field's
// text beside its value: the service receives it as typed, every check and sum uses the value.
#include <optional>
#include <string>

#include "base/Amount.h"

// An amount as the user typed it: its value, and the field's text unchanged ("100.50" stays
// "100.50" on its way to the service).
struct TypedAmount {
    base::Amount value;
    std::string text;
};

// A tender of a loan product, built by the purchase confirmation and sent by the trade-password
// step (BenRequest::getTenderWithDict).
struct Tender {
    std::string borrowId;
    // The amount the user typed.
    TypedAmount amount;
    // The total of the red envelopes chosen for it, and their ids: the full-cut envelope's, the
    // share envelopes' (each followed by ","), the rate coupon's; empty when none was chosen.
    base::Amount redMoney;
    std::string eRedId;
    std::string shareRedIds;
    std::string eCouponId;
    std::string bidKind;
    // The product's "tenderPassword": "1" for a directed product.
    std::string tenderPassword;

    // What the tender costs the balance: the amount less the envelopes, never below 0.
    base::Amount toPay() const { return amount.value > redMoney ? amount.value - redMoney : base::Amount(); }
    bool isDirected() const { return tenderPassword == "1"; }
};

// What the trade-password step adds to a tender as it sends it: the pay password as typed, and a
// directed product's bid password as typed (none for any other product).
struct TenderPasswords {
    std::string payPassword;
    std::optional<std::string> bidPassword;
};

// The quick-pay order a recharge asks a code for (AccountRequest::getRechargeCodeWithDict): the
// amount and the fee shown for it (none while the user's fee kind is unknown).
struct RechargeOrder {
    TypedAmount money;
    std::optional<base::Amount> fee;
};

// A withdrawal, built by the withdrawal screen once its checks pass and sent by the verification
// step (AccountRequest::getCashCommitWithDict) with the SMS code.
struct Withdrawal {
    TypedAmount money;
    // The trade password as typed.
    std::string tradePassword;
};
