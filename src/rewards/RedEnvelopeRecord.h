#pragma once
// One reward voucher as the server sends it: a flat dictionary of texts for a full-cut envelope
// ("满减红包"), a share envelope ("分享红包"), an experience-money voucher ("体验金") or a rate
// coupon ("加息券"). The client never makes, changes or stores one; it reads "redEnvelopID",
// "red_money", "experienceMoney", "rise_rate", "title", "instruction", the validity of its kind
// and list ("limit_time", "min_time", "limitTime" or "valid_time") and, on a list of unusable
// records, "status" ("1": used, or in use for a coupon; anything else: expired).
#include <cstddef>
#include <cstdint>

namespace RedEnvelopeRecord {

// The kind index that chooses a record's form in the envelope cells.
enum Kind : int64_t {
    ShareOffer = -1, // a full-cut or share envelope offered for sharing
    FullCut = 0,
    Share = 1,
    Experience = 2,
    Coupon = 3,
};

// An instruction this long or longer makes the card's content label grow to hold it.
inline constexpr size_t kLongInstruction = 56;

} // namespace RedEnvelopeRecord
