#pragma once
// The pictures of the gesture screens: the project's images when present ("circle_normal",
// "circle_selected", "circle_wrong", "black_dot", "myDefaultHead"), else drawn here once.
#include <memory>
#include <string>

#include "gfx/Image.h"

namespace AccountImages {

// `name` is one of the names above.
std::shared_ptr<gfx::Image> named(const std::string& name);

} // namespace AccountImages
