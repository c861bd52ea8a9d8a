#pragma once
// Endpoint class of the user's account: login and logout, the account record, passwords, user name
// and e-mail, recharge, withdrawal, bank cards, records, messages, delivery addresses, real-name
// check, identity and avatar photos, invitations and the service telephone number. Each wrapper
// posts the caller's dictionary (null: no fields) to the service host + its path and calls exactly
// one of its blocks on the main thread (at once when there is no network).
#include <string>
#include <vector>

#include "BaseRequest.h"

class AccountRequest : public BaseRequest {
public:
    using BaseRequest::BaseRequest;

    void getLoginWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void getLoginOutWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void getAccountDataWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void getVerifitionUpdatePasswordWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                             FailureBlock andFailed);
    void getSaveLoginPasswordWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                      FailureBlock andFailed);
    void getSavePayPasswordWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void applyRechargeWithDict(const base::Value& dict, SuccessBlock withSuccess, FailureBlock andFailed);
    void applyRechargeParamaWithDict(const base::Value& dict, SuccessBlock withSuccess,
                                     FailureBlock andFailed);
    void getRechargeCodeWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void CommitRechargeCodeWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void getCashInfoWithDict(const base::Value& dict, SuccessBlock withSuccess, FailureBlock andFailed);
    void getCashCommitWithDict(const base::Value& dict, SuccessBlock withSuccess, FailureBlock andFailed);
    void getBankListWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void AccountAddBankWithDict(const base::Value& dict, SuccessBlock onsuccess, FailureBlock andFail);
    void AccountAddBankFYWithDict(const base::Value& dict, SuccessBlock onsuccess, FailureBlock andFail);
    void getVerifyCodeWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    // The result's "accountList" read straight into records (the block's one list).
    void getRecordListWithDict(const base::Value& dict, ListSuccessBlock onSuccess, FailureBlock andFailed);
    void getchangeUserNameWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void getBindEmailWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    // The result's "list" read straight into records (the block's one list).
    void getMyMessageListWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                  FailureBlock andFailed);
    void getMyMessageContentWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void getMoneyDetailWithDict(const base::Value& dict, SuccessBlock onsuccess, FailureBlock andFail);
    void getRecordConditionsWithDict(const base::Value& dict, SuccessBlock onsuccess, FailureBlock andFail);
    void getPostaddressesWithDict(const base::Value& dict, ListSuccessBlock onsuccess, FailureBlock andFail);
    void getAddPostaddressesWithDict(const base::Value& dict, SuccessBlock onsuccess, FailureBlock andFail);
    void getUpPostaddressesWithDict(const base::Value& dict, SuccessBlock onsuccess, FailureBlock andFail);
    void getDeletePostaddressesWithDict(const base::Value& dict, SuccessBlock onsuccess,
                                        FailureBlock andFail);
    void getSetMessageStatusWithDict(const base::Value& dict, SuccessBlock onsuccess, FailureBlock andFail);
    void getSendEmailCodeWithDict(const base::Value& dict, SuccessBlock onsuccess, FailureBlock andFail);
    void getChangeEmailCodeWithDict(const base::Value& dict, SuccessBlock onsuccess, FailureBlock andFail);
    void getRealNameCheckWithDict(const base::Value& dict, SuccessBlock onsuccess, FailureBlock andFail);
    // The result's "firendList" read straight into records (the block's one list).
    void getInviteFriendWithDict(const base::Value& dict, ListSuccessBlock onsuccess, FailureBlock andFail);
    void getInviteAwardWithDict(const base::Value& dict, SuccessBlock onsuccess, FailureBlock andFail);
    void getServerPhoneWithDict(const base::Value& dict, SuccessBlock onsuccess, FailureBlock andFail);

    // Photo uploads (multipart part "front", "reverse" and "file"). The failure block gets the
    // envelope's message on a refusal, and the reason when there is no network or the transfer fails.
    void getUpIndentificationFrontPhotoWithArr(const std::vector<std::string>& arr, SuccessBlock onsuccess,
                                               std::function<void(const std::string& message)> andFail);
    void getUpIndentificationBehindPhotoWithArr(const std::vector<std::string>& arr, SuccessBlock onsuccess,
                                                std::function<void(const std::string& message)> andFail);
    // Gets the whole envelope: the new avatar's path is its "datamap" → "resultFilePath".
    void getUpLoadMyHeadImageWithArrFilePath(const std::vector<std::string>& arrFilePath,
                                             SuccessBlock onsuccess,
                                             std::function<void(const std::string& message)> andFail);
};
