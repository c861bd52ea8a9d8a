#pragma once
// Endpoint class of the home page.
#include "BaseRequest.h"

class HomeRequest : public BaseRequest {
public:
    // (banners: the result's "bannerList"; sections: the result's "latestBorrow", "noviceBorrows",
    // "noviceBorrow", "billBorrow" and "factoringBorrow" in this order, ending at the first missing key).
    // Both are taken out of the answer, not copied: the block may keep them as they are.
    using HomeSuccessBlock = std::function<void(base::Value banners, base::Value sections)>;

    void obtainHomePageWithDict(const base::Value& dict, HomeSuccessBlock onSuccess, FailureBlock andFail);
};
