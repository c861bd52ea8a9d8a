#pragma once
// The sending roads: every request a user's action sends (a login, a code, a password, an address,
// a certification, a binding, a payment, a purchase, a mark, ...), each named once here with
//   - the typed record a screen fills in, which only the road turns into the service's form fields
//     (every password the client sends is trimmed and enciphered here, in one place),
//   - its endpoint: the wrapper of the endpoint class that posts those fields (the wrapper alone
//     names the path, in AccountRequest.cpp or BenRequest.cpp),
//   - how its step waits (`Waiting`): whether the step is held, the overlay's words, the words of
//     an outcome that is not known (none: an outcome not known is a failure as any other, for a
//     request that sending again does no harm), the notifications that tell the screens showing
//     what the road changed to load it again,
//   - what an acceptance says (the envelope's message, nothing, or the road's own words, in a toast
//     or in the step's overlay) and the notifications it posts.
//
// The life of one road, file by file (a purchase):
//   1. The step sends the road's record through its intent, the one way a screen sends:
//      InputTradePwdVC.cpp, `purchase->go(*this, roads::kTender, TenderOrder{...}, next)`; `next`
//      (IntentNext) says where the road ends and what the step reads of an answer.
//   2. Intent::go (common/Intent.h) refuses unless the intent is open, holds the step as the
//      road's `waiting` says (StepHold), and calls the road's `send` with itself as the
//      RequestIntent.
//   3. The road's `send` (here, Roads.cpp: `posting(&BenRequest::getTenderWithDict, form)`) makes
//      the form of the record, an endpoint object for the intent, and the wrapper's blocks from
//      BaseRequest::answersTo(intent), and calls the wrapper.
//   4. The wrapper (BenRequest.cpp) posts the form to its path: BaseRequest::postForm →
//      doHttpWithUrl → sendRequest (header fields, the session's epoch noted in `Sent`) →
//      net::HttpClient::send (platform/net), on a connection of its own since it is a road.
//   5. The answer comes back on the main thread (BaseRequest.cpp): one of an ended session is
//      dropped (Sent::dropped → RequestIntent::answerDropped), a transfer that left and got no
//      whole answer is an unknown outcome for a road that has words for it
//      (Sent::failureArrives → RequestIntent::outcomeUnknown), any other answer is read as an
//      envelope (readEnvelope) and reaches the wrapper's blocks, which answersTo turned into
//      RequestIntent::answerAccepted(payload) and answerRefused(code, message).
//   6. The intent (Intent.cpp) takes the road's words, lets the step read the answer
//      (`next.accepted`, `next.refused`), shows the outcome wherever the user now is (finish),
//      posts the road's `posts`, runs the road's end only while the step stands where the user
//      left it (follow), and lets the step go (end).
//
// What moves money keeps every amount a base::Amount from the moment the form reads it; an amount
// the user typed keeps the field's text beside its value: the service receives it as typed.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RequestIntent.h"
#include "base/Amount.h"
#include "base/Value.h"

// ---- records -------------------------------------------------------------------------------------

// An amount as the user typed it: its value, and the field's text unchanged ("100.50" stays
// "100.50" on its way to the service).
struct TypedAmount {
    base::Amount value;
    std::string text;
};

// A tender of a loan product, built by the purchase confirmation and sent by the trade-password
// step.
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

// A tender as the trade-password step sends it.
struct TenderOrder {
    Tender tender;
    TenderPasswords passwords;
};

// A debt-transfer item bought at its price (the detail's "transferMoney", sent as it came).
struct TransferPurchase {
    std::string transferId;
    TypedAmount price;
    std::string payPassword; // as typed
};

// The quick-pay order a recharge asks a code for: the amount and the fee shown for it (none while
// the user's fee kind is unknown).
struct RechargeOrder {
    TypedAmount money;
    std::optional<base::Amount> fee;
};

// The recharge committed with the order's code.
struct RechargePayment {
    std::string smsCode;
    std::string signpay;
    std::string orderId;
};

// A withdrawal, built by the withdrawal screen once its checks pass and sent by the verification
// step with the SMS code.
struct Withdrawal {
    TypedAmount money;
    // The trade password as typed.
    std::string tradePassword;
};

struct WithdrawalOrder {
    Withdrawal withdrawal;
    std::string verify;
    std::string mobile;
};

// A login: the account as typed, the password as typed.
struct Login {
    std::string account;
    std::string password;
};

// A registration as the form holds it, passwords as typed; the code comes with the last step.
struct Registration {
    std::string mobile;
    std::string password;
    std::string enterPassword;
    std::string invitationCode;
    std::string verify;
};

// An SMS code for a number: the registration's (with its content type), the reset's and the
// withdrawal's (to "userPhone"), the password step's (to "mobile").
struct PhoneCode {
    std::string phone;
};

// An e-mail code, and the e-mail binding with it.
struct EmailCode {
    std::string email;
};
struct EmailBinding {
    std::string email;
    std::string code;
};

// The password step's code check.
struct CodeCheck {
    std::string mobile;
    std::string code;
};

// A new login or pay password, both fields as typed.
struct NewPassword {
    std::string password;
    std::string repeated;
};

// The login password reset with the SMS code.
struct PasswordReset {
    std::string phone;
    std::string code;
    std::string password;
    std::string repeated;
};

struct UserName {
    std::string name;
};

// A delivery address as the form holds it; `id` names the address a change or a removal is for.
struct PostAddress {
    std::string id;
    std::string receiver;
    std::string province;
    std::string city;
    std::string area;
    std::string street;
    std::string postCode;
    std::string tel;
    std::string nickname;
    std::string isDefault;
};

struct RealName {
    std::string name;
    std::string cardNumber;
};

struct CardBinding {
    std::string bankAccount;
    std::string bankPhone;
};

// A photo file to upload (the avatar).
struct Photo {
    std::string path;
};

// The files of the identity card's photos: its front and its back.
struct IdentityPhotos {
    std::string front;
    std::string back;
};

// Nothing to fill in: a mark, a logout, a question to the service.
struct NoFields {};

// ---- roads ---------------------------------------------------------------------------------------

namespace roads {

// How the step waits while the road's request is on its way.
struct Waiting {
    // The stack holds the user's way back until the road ends.
    bool holdStep = true;
    // The step's loading overlay with these words ("": a spinner alone); none when nullopt.
    std::optional<std::string> overlay = std::nullopt;
    // The words when the outcome is not known; none: such an outcome is a failure as any other.
    std::optional<std::string> unknown = std::nullopt;
    // Posted when the outcome is not known, so that the screens showing what the road changes load
    // it again (those the accepted road posts for the same purpose).
    std::vector<std::string> reloads = {};
};

// What an acceptance says.
enum class Words {
    EnvelopeMessage, // the envelope's "message"
    None,            // nothing (the next step says it)
    Own,             // the road's own words (`ownWords`)
};

struct SendingRoad {
    // The road's name (tests and the console).
    std::string name;
    Waiting waiting;
    Words words = Words::EnvelopeMessage;
    std::string ownWords = "";
    // The words of an acceptance, and of a refusal, shown in the step's overlay for that many
    // seconds (while the user sees the step), rather than as a toast.
    std::optional<double> acceptedInOverlay = std::nullopt;
    std::optional<double> refusedInOverlay = std::nullopt;
    // Posted after an acceptance.
    std::vector<std::string> posts = {};

    bool takesUnknownOutcome() const { return waiting.unknown.has_value(); }
};

template <class Record> struct Road : SendingRoad {
    // Sends `record` for `intent`: the answer is resolved through the intent (see
    // BaseRequest::answersTo).
    std::function<void(const std::shared_ptr<RequestIntent>& intent, const Record& record)> send;
};

// Identity.
extern const Road<Login> kLogin;
extern const Road<NoFields> kLogout;
extern const Road<Registration> kRegistrationNumberCheck;
extern const Road<PhoneCode> kRegistrationCode;
extern const Road<Registration> kRegistration;
extern const Road<PhoneCode> kResetCode;
extern const Road<PasswordReset> kPasswordReset;
extern const Road<PhoneCode> kPasswordStepCode;
extern const Road<EmailCode> kEmailCode;
extern const Road<CodeCheck> kCodeCheck;
extern const Road<NewPassword> kLoginPassword;
extern const Road<NewPassword> kPayPassword;
extern const Road<EmailBinding> kEmailBinding;
extern const Road<UserName> kUserName;
extern const Road<PostAddress> kAddressAdded;
extern const Road<PostAddress> kAddressChanged;
extern const Road<PostAddress> kAddressRemoved;
extern const Road<RealName> kRealName;
extern const Road<Photo> kAvatar;
// The identity photos: two uploads in turn (the front, then the back once the front was taken),
// one road under one deadline, a request time-out in all (each upload alone could take that long).
// A refusal says which side did not get through when the front went or time ran out.
extern const Road<IdentityPhotos> kIdentityPhotos;
inline constexpr const char* kFrontNotSent = "证件正面照片未上传：";
inline constexpr const char* kBackNotSent = "证件反面照片未上传：";

// Funds.
extern const Road<CardBinding> kCardBindingTL;
extern const Road<CardBinding> kCardBindingFY;
extern const Road<RechargeOrder> kRechargeCode;
extern const Road<RechargePayment> kRecharge;
extern const Road<PhoneCode> kWithdrawalCode;
extern const Road<WithdrawalOrder> kWithdrawal;
extern const Road<NoFields> kTradeRecordKinds;

// Investing.
extern const Road<TenderOrder> kTender;
extern const Road<TransferPurchase> kTransferPurchase;

// Red envelopes and invitations.
extern const Road<NoFields> kGiveOutCheck;
extern const Road<NoFields> kUseExperienceMoney;
extern const Road<NoFields> kInvitationSummary;

// Messages.
extern const Road<NoFields> kMarkMessagesRead;

// Every road above, for the tests that walk them all.
std::vector<const SendingRoad*> all();

// A password as the service's form field: trimmed of white space and line ends, enciphered under the
// app's DES key (no random number); "" when it cannot be enciphered.
std::string passwordField(const std::string& typed);

// The forms of the records (what the roads post), for the tests of the wire.
base::Value tenderFields(const Tender& tender);

} // namespace roads
