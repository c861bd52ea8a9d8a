#include "HomeRequest.h"

#include <utility>

void HomeRequest::obtainHomePageWithDict(const base::Value& dict, HomeSuccessBlock onSuccess,
                                         FailureBlock andFail) {
    postForm(
        "/appIndex/getBanner.app", dict, Payload::Result,
        [onSuccess = std::move(onSuccess)](const base::Value& result) {
            base::Value sections = base::Value::array();
            for (const char* key :
                 {"latestBorrow", "noviceBorrows", "noviceBorrow", "billBorrow", "factoringBorrow"}) {
                if (!base::isDictionary(result) || !result.contains(key)) break;
                sections.push_back(result.at(key));
            }
            if (onSuccess) onSuccess(base::entry(result, "bannerList"), sections);
        },
        std::move(andFail));
}
