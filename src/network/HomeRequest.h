#pragma once
// Endpoint class of the home page.
#include "BaseRequest.h"

class HomeRequest : public BaseRequest {
public:
    using BaseRequest::BaseRequest;

    // (banners: the records of the result's "bannerList"; sections: the records of the result's
    // "latestBorrow", "noviceBorrows", "noviceBorrow", "billBorrow" and "factoringBorrow" in this
    // order, ending at the first missing key). Both are the block's to keep. The lists are read
    // straight into records as the answer is parsed: a section that is not a list holds no records,
    // nor does a "bannerList" missing or not a list.
    using HomeSuccessBlock =
        std::function<void(base::RecordList banners, std::vector<base::RecordList> sections)>;

    void obtainHomePageWithDict(const base::Value& dict, HomeSuccessBlock onSuccess, FailureBlock andFail);
};
