/*
 * Wraps each endpoint of the operator's service: every method posts the caller's form dictionary
 * to a fixed path on the service host through postForm or postFormLists, and picks what the
 * success block gets (the envelope's "result" or the whole envelope) and, for list answers, which
 * key paths inside the payload are read straight into records. The flow is caller dictionary →
 * postForm/postFormLists → doHttpWithUrl → envelope read → one block. The only state is the
 * inherited flag set by answeredAlikeForEveryone, which must be set before the post it is meant
 * for, because it applies to the next request sent through the object.
 */
#include "BenRequest.h"

#include <utility>

#include "QXTools/Category/Calculate.h"

// WholeEnvelope hands the success block the whole envelope rather than its "result", so the caller
// reads the envelope's own fields itself; a refusal still goes to andFailed.
void BenRequest::getSMSCodeWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed) {
    postForm("/appUserCorrelation /getSMSVerifyCodeOfMobile.app", dict, Payload::WholeEnvelope,
             std::move(onSuccess), std::move(andFailed));
}

void BenRequest::RegisterWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed) {
    postForm("/appUserCorrelation/register.app", dict, Payload::WholeEnvelope, std::move(onSuccess),
             std::move(andFailed));
}

// The records under "borrowList" reach onSuccess as lists[0], and the payload keeps "borrowList"
// empty. Without a call to answeredAlikeForEveryone, an answer that comes after the session it was
// sent under ended fails with kAnswerDropped.
void BenRequest::getInvestingWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                      FailureBlock andFailed) {
    postFormLists("/appUserAccount/inBidPage.app", dict, Payload::Result, {{"borrowList"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::getRepayingWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                     FailureBlock andFailed) {
    postFormLists("/appUserAccount/inRepayingPage.app", dict, Payload::Result, {{"borrowList"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::getTransferedWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                       FailureBlock andFailed) {
    postFormLists("/appUserAccount/transfered.app", dict, Payload::Result, {{"borrowList"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::getRepayingDetailWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                           FailureBlock andFailed) {
    // The repayment detail rows are read from "detailList" into lists[0]; every other payload
    // field stays in the payload.
    postFormLists("/appUserAccount/inRepayingDetail.app", dict, Payload::Result, {{"detailList"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::getqueryInvestRedeemWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                              FailureBlock andFailed) {
    postFormLists("/appUserAccount/queryInvestRedeem.app", dict, Payload::Result, {{"borrowList"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::getRedListWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                    FailureBlock andFailed) {
    postFormLists("/extension/redList.app", dict, Payload::Result, {{"detailList"}}, std::move(onSuccess),
                  std::move(andFailed));
}

void BenRequest::getCouponUserPageWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                           FailureBlock andFailed) {
    postFormLists("/extension/getCouponUserPage.app", dict, Payload::Result, {{"detailList"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::getExperienceMoneyPageWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                                FailureBlock andFailed) {
    // Its key path is "List", unlike the "detailList" of its neighbours: the path must match the
    // payload's key exactly, or no records are read from it.
    postFormLists("/extension/getExperienceMoneyPage.app", dict, Payload::Result, {{"List"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::getTenderListWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                       FailureBlock andFailed) {
    // Called before postFormLists because the flag only affects the next request sent through this
    // object; set afterwards, the request would already have noted its session. The tender listing
    // therefore lands even if a login or logout happened while it was on its way.
    answeredAlikeForEveryone();
    postFormLists("/appBorrowTender/getTenderBorrows.app", dict, Payload::Result, {{"tenderBorrows"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::getTenderDetailWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                         FailureBlock andFailed) {
    postForm("/appBorrowTender/getBorrowDetail.app", dict, Payload::Result, std::move(onSuccess),
             std::move(andFailed));
}

void BenRequest::getTenderRecordListWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                             FailureBlock andFailed) {
    answeredAlikeForEveryone();
    // The record list sits under the key path "page": its records arrive as lists[0], and "page"
    // in the payload is left empty.
    postFormLists("/appBorrowTender/getTenderBorrowRecord.app", dict, Payload::Result, {{"page"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::getBorrowConditionsWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                             FailureBlock andFailed) {
    answeredAlikeForEveryone();
    postFormLists("/appUserAccount/borrowConditions.app", dict, Payload::Result, {{"borrowList"}},
                  std::move(onSuccess), std::move(andFailed));
}

// Not marked answered alike, unlike the transfer detail below: if it was sent with a session, that
// session ending (a login, a logout or a 401) drops the answer with kAnswerDropped and an empty
// message.
void BenRequest::getBorrowDetailWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                         FailureBlock andFailed) {
    postForm("/appIndex/borrowDetail.app", dict, Payload::Result, std::move(onSuccess), std::move(andFailed));
}

void BenRequest::getTransferListWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                         FailureBlock andFailed) {
    answeredAlikeForEveryone();
    // The transfer list records come from "transferMap" into lists[0]. The call is answered alike,
    // so the same list lands whether or not a session began or ended in between.
    postFormLists("/appBorrowTender/appTransferList.app", dict, Payload::Result, {{"transferMap"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::getBorrowTransferDetailWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                                 FailureBlock andFailed) {
    answeredAlikeForEveryone();
    // A single-record answer marked answered alike: onSuccess gets the envelope's "result" (null
    // when absent) whatever session began or ended while it was on its way.
    postForm("/appBorrowTender/getBorrowTransferDetail.app", dict, Payload::Result, std::move(onSuccess),
             std::move(andFailed));
}

void BenRequest::getTenderWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed) {
    postForm("/appBorrowTender/ saveTender.app", dict, Payload::WholeEnvelope, std::move(onSuccess),
             std::move(andFailed));
}

void BenRequest::getRedListDict(const base::Value& dict, ListSuccessBlock onSuccess, FailureBlock andFailed) {
    postFormLists("/appBorrowTender/getRedList.app", dict, Payload::Result, {{"detailList"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::getunuseredListDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                     FailureBlock andFailed) {
    postFormLists("/appBorrowTender/getNoRedList.app", dict, Payload::Result, {{"detailList"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::TransferPriceDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed) {
    // EnvelopeCode makes a refusal pass the envelope's "code" to andFailed as its integer code
    // instead of 200, so the caller can tell refusal kinds apart. The success block gets the whole
    // envelope.
    postForm("/appBorrowTender/saveAppTransferPrice.app", dict, Payload::WholeEnvelope, std::move(onSuccess),
             std::move(andFailed), Variant::EnvelopeCode);
}

void BenRequest::resetPwdGetCodeDict(const base::Value& dict, SuccessBlock onSuccess,
                                     FailureBlock andFailed) {
    // The reset code request goes out with a session only when one is stored; one sent without a
    // session is not dropped by a later login.
    postForm("/appUserCorrelation/getSMSVerifyCodeForReset.app", dict, Payload::WholeEnvelope,
             std::move(onSuccess), std::move(andFailed));
}

void BenRequest::resetPwdWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed) {
    postForm("/appUserCorrelation/resetPassWord.app", dict, Payload::WholeEnvelope, std::move(onSuccess),
             std::move(andFailed));
}

void BenRequest::getTransferRecordListWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                               FailureBlock andFailed) {
    answeredAlikeForEveryone();
    // The auction records under "autoList" are read into lists[0] while the answer is parsed. The
    // call is answered alike for everyone, like the other transfer listings.
    postFormLists("/appBorrowTender/getTransferAutionByTransferId.app", dict, Payload::Result, {{"autoList"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::getTransferSuccessListWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                                FailureBlock andFailed) {
    // Read by plain postForm with a Result payload: any lists in the answer stay inside the
    // payload, which is the block's to take from, so it may move them out rather than copy.
    postForm("/appUserAccount/queryTransfer.app", dict, Payload::Result, std::move(onSuccess),
             std::move(andFailed));
}

void BenRequest::getShareListWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                      FailureBlock andFailed) {
    postFormLists("/extension/redShareList.app", dict, Payload::Result, {{"detailList"}},
                  std::move(onSuccess), std::move(andFailed));
}

void BenRequest::verifyTeleDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed) {
    // WholeEnvelope again: a status of 200 with "code" other than the text "0" still reaches
    // andFailed, not onSuccess.
    postForm("/appUserCorrelation/dealPhone.app", dict, Payload::WholeEnvelope, std::move(onSuccess),
             std::move(andFailed));
}

void BenRequest::useExperienceMoneyWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                            FailureBlock andFailed) {
    postForm("/extension/useExperienceMoney.app", dict, Payload::WholeEnvelope, std::move(onSuccess),
             std::move(andFailed));
}

void BenRequest::shareRedBtnWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                     FailureBlock andFailed) {
    // The Result payload means onSuccess gets the envelope's "result", or null when the envelope
    // has none, so the block must handle a null value.
    postForm("/extension/shareRedButton.app", dict, Payload::Result, std::move(onSuccess),
             std::move(andFailed));
}
