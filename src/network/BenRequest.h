#pragma once
// Endpoint class of registration and its phone check, SMS codes, password reset, product and
// transfer lists and details, tenders, transfer purchases, the user's investments and red
// envelopes. Each wrapper posts the caller's dictionary (null: no fields) to the service host + its
// path and calls exactly one of its blocks on the main thread (at once when there is no network).
// TransferPriceDict alone passes a refused envelope's "code" as the failure code (303: no trade
// password set).
#include "BaseRequest.h"

class BenRequest : public BaseRequest {
public:
    using BaseRequest::BaseRequest;

    void getSMSCodeWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void RegisterWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    // The result's "borrowList" read straight into records (the block's one list).
    void getInvestingWithDict(const base::Value& dict, ListSuccessBlock onSuccess, FailureBlock andFailed);
    // The result's "borrowList" read straight into records (the block's one list).
    void getRepayingWithDict(const base::Value& dict, ListSuccessBlock onSuccess, FailureBlock andFailed);
    // The result's "borrowList" read straight into records (the block's one list).
    void getTransferedWithDict(const base::Value& dict, ListSuccessBlock onSuccess, FailureBlock andFailed);
    // The result's "detailList" read straight into records (the block's one list).
    void getRepayingDetailWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                   FailureBlock andFailed);
    // The result's "borrowList" read straight into records (the block's one list).
    void getqueryInvestRedeemWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                      FailureBlock andFailed);
    // The result's "detailList" read straight into records (the block's one list).
    void getRedListWithDict(const base::Value& dict, ListSuccessBlock onSuccess, FailureBlock andFailed);
    // The result's "detailList" read straight into records (the block's one list).
    void getCouponUserPageWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                   FailureBlock andFailed);
    // The result's "List" read straight into records (the block's one list).
    void getExperienceMoneyPageWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                        FailureBlock andFailed);
    // The result's "tenderBorrows" read straight into records (the block's one list).
    void getTenderListWithDict(const base::Value& dict, ListSuccessBlock onSuccess, FailureBlock andFailed);
    void getTenderDetailWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void getTenderRecordListWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                     FailureBlock andFailed);
    // The result's "borrowList" read straight into records (the block's one list).
    void getBorrowConditionsWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                     FailureBlock andFailed);
    void getBorrowDetailWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    // The result's "transferMap" read straight into records (the block's one list).
    void getTransferListWithDict(const base::Value& dict, ListSuccessBlock onSuccess, FailureBlock andFailed);
    void getBorrowTransferDetailWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                         FailureBlock andFailed);
    void getTenderWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    // The result's "detailList" read straight into records (the block's one list).
    void getRedListDict(const base::Value& dict, ListSuccessBlock onSuccess, FailureBlock andFailed);
    // The result's "detailList" read straight into records (the block's one list).
    void getunuseredListDict(const base::Value& dict, ListSuccessBlock onSuccess, FailureBlock andFailed);
    void TransferPriceDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void resetPwdGetCodeDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void resetPwdWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void getTransferRecordListWithDict(const base::Value& dict, ListSuccessBlock onSuccess,
                                       FailureBlock andFailed);
    void getTransferSuccessListWithDict(const base::Value& dict, SuccessBlock onSuccess,
                                        FailureBlock andFailed);
    // The result's "detailList" read straight into records (the block's one list).
    void getShareListWithDict(const base::Value& dict, ListSuccessBlock onSuccess, FailureBlock andFailed);
    void verifyTeleDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void useExperienceMoneyWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
    void shareRedBtnWithDict(const base::Value& dict, SuccessBlock onSuccess, FailureBlock andFailed);
};
