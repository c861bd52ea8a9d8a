#pragma once
// A page laid out by the HTML engine (litehtml) within the page's budgets, and drawn into what the
// web view replays. This is the work a page gives: the page helper (brevanto-page) does it in a
// process of its own, under the limits the app sets it.
#include "PageAnswer.h"
#include "PageRequest.h"

namespace web {

// `request`'s page: its HTML bounded (HtmlBounds), built, styled with its selectors matched within
// their budget (built again without the rules that ran over, or without its styles when they nest
// tables too deep), laid out at the request's width and drawn whole.
PageAnswer layOutPage(const PageRequest& request);

} // namespace web
