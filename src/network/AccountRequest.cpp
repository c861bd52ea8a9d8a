/*
 * Maps each account call to a service path and to the way its answer is handed on, all through
 * BaseRequest's postForm, postFormLists and uploadPhoto. With Payload::Result the success block
 * gets the envelope's "result" entry, or null when it is missing. With Payload::WholeEnvelope it
 * gets the whole answer. A refused envelope reaches the failure block with code 200 and the
 * envelope's message. A status other than 200 arrives with that status and the generic text, and
 * no network arrives at once as -200. A ticket given to the constructor, as AccountRecord does,
 * drops the answer once a newer ask was made.
 */
#include "AccountRequest.h"

#include <utility>

void AccountRequest::getLoginWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                      FailureBlock andFailed) {
    // Headers are built as the request is sent, so it carries whatever token is stored at that
    // moment. It counts as sent with the session only when sessionStored() holds, and only then
    // does a 401 to it end the session.
    postForm("/appUserCorrelation/login.app", dict, Payload::Result, std::move(onSuccess),
             std::move(andFailed));
}

void AccountRequest::getLoginOutWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                         FailureBlock andFailed) {
    // Gets the whole envelope, so the success block sees the accepted "code" and "message" rather
    // than a result entry.
    postForm("/appUserCorrelation/exit.app", dict, Payload::WholeEnvelope, std::move(onSuccess),
             std::move(andFailed));
}

void AccountRequest::getAccountDataWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                            FailureBlock andFailed) {
    // Its result is what AccountRecord::store() keeps whole as the record. Sent with an
    // AccountRecord ticket, the answer is dropped when a newer load was asked meanwhile.
    postForm("/appUserAccount/accountIndex.app", dict, Payload::Result, std::move(onSuccess),
             std::move(andFailed));
}

void AccountRequest::getVerifitionUpdatePasswordWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                                         FailureBlock andFailed) {
    postForm("/appUserAccount/updatePassword.app", dict, Payload::WholeEnvelope, std::move(onSuccess),
             std::move(andFailed));
}

void AccountRequest::getSaveLoginPasswordWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                                  FailureBlock andFailed) {
    // A refused save still reaches the failure block with code 200 and the service's message, not
    // the envelope's own code.
    postForm("/appUserAccount/saveUpdatePassword.app", dict, Payload::WholeEnvelope, std::move(onSuccess),
             std::move(andFailed));
}

void AccountRequest::getSavePayPasswordWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                                FailureBlock andFailed) {
    postForm("/appUserAccount/savePayPassword.app", dict, Payload::WholeEnvelope, std::move(onSuccess),
             std::move(andFailed));
}

void AccountRequest::applyRechargeWithDict(const base::Value& dict, SuccessBlock withSuccess,
                                           FailureBlock andFailed) {
    // LogMessage writes the envelope's "message", or "(null)" when it is missing, to the log
    // before the envelope is judged, so accepted and refused answers are both logged.
    postForm("/appUserAccount/toRecharge.app", dict, Payload::Result, std::move(withSuccess),
             std::move(andFailed), Variant::LogMessage);
}

void AccountRequest::applyRechargeParamaWithDict(const base::Value& dict, SuccessBlock withSuccess,
                                                 FailureBlock andFailed) {
    // Logged the same way as toRecharge; the success block gets the result entry.
    postForm("/appUserAccount/onlineRecharge.app", dict, Payload::Result, std::move(withSuccess),
             std::move(andFailed), Variant::LogMessage);
}

void AccountRequest::getRechargeCodeWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                             FailureBlock andFailed) {
    // The SMS send hands on its result, while CommitRechargeCodeWithDict below hands on the whole
    // envelope.
    postForm("/appUserAccount/fyApiRechargesendSms.app", dict, Payload::Result, std::move(onSuccess),
             std::move(andFailed));
}

void AccountRequest::CommitRechargeCodeWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                                FailureBlock andFailed) {
    postForm("/appUserAccount/fyApiRecharge.app", dict, Payload::WholeEnvelope, std::move(onSuccess),
             std::move(andFailed));
}

void AccountRequest::getCashInfoWithDict(const base::Value& dict, SuccessBlock withSuccess,
                                         FailureBlock andFailed) {
    // Withdrawal info and its commit are both logged. The commit alone keeps the whole envelope.
    postForm("/appUserAccount/withdraw.app", dict, Payload::Result, std::move(withSuccess),
             std::move(andFailed), Variant::LogMessage);
}

void AccountRequest::getCashCommitWithDict(const base::Value& dict, SuccessBlock withSuccess,
                                           FailureBlock andFailed) {
    postForm("/appUserAccount/applyWithDraw.app", dict, Payload::WholeEnvelope, std::move(withSuccess),
             std::move(andFailed), Variant::LogMessage);
}

void AccountRequest::getBankListWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                         FailureBlock andFailed) {
    // The card list comes as the plain result value and is not read into records, unlike the
    // postFormLists calls.
    postForm("/appUserAccount/bankCard.app", dict, Payload::Result, std::move(onSuccess),
             std::move(andFailed));
}

void AccountRequest::AccountAddBankWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                            FailureBlock andFail) {
    postForm("/appUserAccount/addBankCard.app", dict, Payload::WholeEnvelope, std::move(onsuccess),
             std::move(andFail));
}

void AccountRequest::AccountAddBankFYWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                              FailureBlock andFail) {
    postForm("/appUserAccount/addBankCardFy.app", dict, Payload::WholeEnvelope, std::move(onsuccess),
             std::move(andFail));
}

void AccountRequest::getVerifyCodeWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                           FailureBlock andFailed) {
    postForm("/appUserCorrelation /getSMSVerifyCodeOfMobile.app", dict, Payload::WholeEnvelope,
             std::move(onSuccess), std::move(andFailed));
}

void AccountRequest::getRecordListWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                           FailureBlock andFailed) {
    // Because the payload is Result, postFormLists puts "result" in front of the place, so the
    // list is read from result.accountList. The block gets the result and a vector of exactly one
    // record list.
    postFormLists("/appUserAccount/accountLog.app", dict, Payload::Result, {{"accountList"}},
                  std::move(onSuccess), std::move(andFailed));
}

void AccountRequest::getchangeUserNameWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                               FailureBlock andFailed) {
    postForm("/appUserAccount/changeUserAccount.app", dict, Payload::WholeEnvelope, std::move(onSuccess),
             std::move(andFailed));
}

void AccountRequest::getBindEmailWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                          FailureBlock andFailed) {
    // Posts to the same path as getSendEmailCodeWithDict, with the same whole-envelope handling.
    postForm("/appUserAccount/verifyEmail.app", dict, Payload::WholeEnvelope, std::move(onSuccess),
             std::move(andFailed));
}

void AccountRequest::getMyMessageListWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                              FailureBlock andFailed) {
    // Read from result.list into the block's single record list.
    postFormLists("/appUserAccount/myMessages.app", dict, Payload::Result, {{"list"}}, std::move(onSuccess),
                  std::move(andFailed));
}

void AccountRequest::getMyMessageContentWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                                 FailureBlock andFailed) {
    postForm("/appUserAccount/getMessageById.app", dict, Payload::Result, std::move(onSuccess),
             std::move(andFailed));
}

void AccountRequest::getMoneyDetailWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                            FailureBlock andFail) {
    // The money log comes as the plain result value.
    postForm("/appUserAccount/moneyLog.app", dict, Payload::Result, std::move(onsuccess), std::move(andFail));
}

void AccountRequest::getRecordConditionsWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                                 FailureBlock andFail) {
    postForm("/appUserAccount/conditions.app", dict, Payload::Result, std::move(onsuccess),
             std::move(andFail));
}

void AccountRequest::getPostaddressesWithDict(const base::Value& dict, ListSuccessBlock onsuccess,
                                              FailureBlock andFail) {
    // Read from result.userPostaddresses into the block's single record list.
    postFormLists("/appUserCenter/getUserPostaddresses.app", dict, Payload::Result, {{"userPostaddresses"}},
                  std::move(onsuccess), std::move(andFail));
}

void AccountRequest::getAddPostaddressesWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                                 FailureBlock andFail) {
    postForm("/appUserCenter/addUserPostaddress.app", dict, Payload::WholeEnvelope, std::move(onsuccess),
             std::move(andFail));
}

void AccountRequest::getUpPostaddressesWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                                FailureBlock andFail) {
    postForm("/appUserCenter/updateUserPostaddress.app", dict, Payload::WholeEnvelope, std::move(onsuccess),
             std::move(andFail));
}

void AccountRequest::getDeletePostaddressesWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                                    FailureBlock andFail) {
    // Adding, updating and deleting an address all hand on the whole envelope.
    postForm("/appUserCenter/deleteUserPostaddressByID.app", dict, Payload::WholeEnvelope,
             std::move(onsuccess), std::move(andFail));
}

void AccountRequest::getSetMessageStatusWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                                 FailureBlock andFail) {
    postForm("/appUserAccount/setmyMessages.app", dict, Payload::WholeEnvelope, std::move(onsuccess),
             std::move(andFail));
}

void AccountRequest::getSendEmailCodeWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                              FailureBlock andFail) {
    postForm("/appUserAccount/verifyEmail.app", dict, Payload::WholeEnvelope, std::move(onsuccess),
             std::move(andFail));
}

void AccountRequest::getChangeEmailCodeWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                                FailureBlock andFail) {
    // The e-mail check hands on the whole envelope, as the other e-mail calls do.
    postForm("/appUserAccount/getcheckEmail.app", dict, Payload::WholeEnvelope, std::move(onsuccess),
             std::move(andFail));
}

void AccountRequest::getRealNameCheckWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                              FailureBlock andFail) {
    postForm("/appUserCenter/realNameCheck.app", dict, Payload::WholeEnvelope, std::move(onsuccess),
             std::move(andFail));
}

void AccountRequest::getInviteFriendWithDict(const base::Value& dict, ListSuccessBlock onsuccess,
                                             FailureBlock andFail) {
    // Read from result.firendList, with the key exactly as written, into the block's single record
    // list.
    postFormLists("/appUserAccount/inviteFriend.app", dict, Payload::Result, {{"firendList"}},
                  std::move(onsuccess), std::move(andFail));
}

void AccountRequest::getInviteAwardWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                            FailureBlock andFail) {
    postForm("/appUserCenter/toInviteUserFriendMain.app", dict, Payload::Result, std::move(onsuccess),
             std::move(andFail));
}

void AccountRequest::getServerPhoneWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                            FailureBlock andFail) {
    // Must come before postForm, because sendRequest takes the request's alike flag and resets it
    // as it sends. A request noted alike is not counted as sent with the session. A 401 to it
    // therefore does not end the session, and a session ending does not drop its answer.
    answeredAlikeForEveryone();
    postForm("/appUserCorrelation/showPhone.app", dict, Payload::Result, std::move(onsuccess),
             std::move(andFail));
}

void AccountRequest::getUpIndentificationFrontPhotoWithArr(const std::vector<std::string>& arr,
                                                           SuccessBlock onsuccess,
                                                           std::function<void(const std::string&)> andFail) {
    // Each path is loaded as an image and re-encoded as JPEG at quality 0.5 under part "front",
    // named "file.jpeg". A single unreadable photo fails the whole upload on a later turn with the
    // unreadable-photo message.
    uploadPhoto("/appUserAccount/cardImgfront.app", arr, "front", Payload::Result, std::move(onsuccess),
                std::move(andFail));
}

void AccountRequest::getUpIndentificationBehindPhotoWithArr(const std::vector<std::string>& arr,
                                                            SuccessBlock onsuccess,
                                                            std::function<void(const std::string&)> andFail) {
    // Works like the front photo, under part "reverse". The success block gets a copy of the
    // envelope's "result" entry.
    uploadPhoto("/appUserAccount/cardImgreverse.app", arr, "reverse", Payload::Result, std::move(onsuccess),
                std::move(andFail));
}

void AccountRequest::getUpLoadMyHeadImageWithArrFilePath(const std::vector<std::string>& arrFilePath,
                                                         SuccessBlock onsuccess,
                                                         std::function<void(const std::string&)> andFail) {
    // The answer is judged as a form envelope with status 200 assumed. A dropped answer gives the
    // failure block "". A 401 gives it the login message and then posts the need-login
    // notification.
    uploadPhoto("/appUserAccount/headPhoto.app", arrFilePath, "file", Payload::WholeEnvelope,
                std::move(onsuccess), std::move(andFail));
}
