#pragma once
// Endpoint class of the home page.
#include "BaseRequest.h"

class HomeRequest : public BaseRequest {
public:
    // (banners: the result's "bannerList"; sections: the result's "latestBorrow", "noviceBorrows",
    // "noviceBorrow", "billBorrow" and "factoringBorrow" in this order, ending at the first missing key).
    using HomeSuccessBlock = std::function<void(const base::Value& banners, const base::Value& sections)>;

    void obtainHomePageWithDict(const base::Value& dict, HomeSuccessBlock onSuccess, FailureBlock andFail);
};
