#include "HomeRequest.h"

#include <utility>

void HomeRequest::obtainHomePageWithDict(const base::Value& dict, HomeSuccessBlock onSuccess,
                                         FailureBlock andFail) {
    postForm(
        "/appIndex/getBanner.app", dict, Payload::Result,
        [onSuccess = std::move(onSuccess)](base::Value& result) {
            base::Value sections = base::Value::array();
            for (const char* key :
                 {"latestBorrow", "noviceBorrows", "noviceBorrow", "billBorrow", "factoringBorrow"}) {
                if (!base::isDictionary(result) || !result.contains(key)) break;
                sections.push_back(std::move(result.at(key)));
            }
            base::Value banners;
            if (base::isDictionary(result) && result.contains("bannerList")) banners = std::move(result.at("bannerList"));
            if (onSuccess) onSuccess(std::move(banners), std::move(sections));
        },
        std::move(andFail));
}
