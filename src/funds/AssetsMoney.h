#pragma once
// How the assets detail and its cells show a money figure of the money-log reply.
#include <string>

#include "base/Value.h"

namespace AssetsMoney {

// "0.00" when `key` is missing from `dic`, else its text grouped with two decimals ("" for an
// empty text).
std::string money(const base::Value& dic, const std::string& key);

} // namespace AssetsMoney
