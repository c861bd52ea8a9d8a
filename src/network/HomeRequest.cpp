/*
 * Asks the service for the home page and splits the parsed lists into the banners and the page's
 * sections for the success block. The failure block is passed on unchanged.
 */
#include "HomeRequest.h"

#include <utility>

namespace {

// The sections in the order the page shows them; the banners' list comes after them.
constexpr const char* kSectionKeys[] = {"latestBorrow", "noviceBorrows", "noviceBorrow", "billBorrow",
                                        "factoringBorrow"};

} // namespace

void HomeRequest::obtainHomePageWithDict(const base::Value& dict, HomeSuccessBlock onSuccess,
                                         FailureBlock andFail) {
    answeredAlikeForEveryone();
    std::vector<base::ListPath> lists;
    for (const char* key : kSectionKeys)
        lists.push_back({key});
    // The banners' path goes last, so its records are always records.back(), whatever number of
    // sections is kept.
    lists.push_back({"bannerList"});
    postFormLists(
        "/appIndex/getBanner.app", dict, Payload::Result, std::move(lists),
        [onSuccess = std::move(onSuccess)](base::Value& result, std::vector<base::RecordList>& records) {
            std::vector<base::RecordList> sections;
            for (size_t i = 0; i < std::size(kSectionKeys); ++i) {
                // Sections are kept only up to the first key the result lacks. A result with
                // "latestBorrow" and "noviceBorrows" but no "noviceBorrow" yields two sections,
                // even if "billBorrow" is present. A result that is not a dictionary yields none.
                if (!base::isDictionary(result) || !result.contains(kSectionKeys[i])) break;
                sections.push_back(std::move(records[i]));
            }
            base::RecordList banners = std::move(records.back());
            if (onSuccess) onSuccess(std::move(banners), std::move(sections));
        },
        std::move(andFail));
}
