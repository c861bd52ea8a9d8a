#pragma once
// The app's own pictures (tab icons, the back arrow, the More-tab icons), drawn by
// resources/tools/MakeAppImages.cpp into resources/images/app/ and read from there by name.
#include <memory>
#include <string>

#include "gfx/Image.h"

namespace AppImages {

// resources/images/app/<name>@2x.png (or <name>.png); nullptr for an empty or unknown name.
std::shared_ptr<gfx::Image> named(const std::string& name);

// Starts decoding <name> on a worker thread, so that its first named() finds the picture ready
// (or waits only for the rest of its decoding) instead of decoding it then on the main thread:
// for a large picture a screen will need once an answer has come. Main thread only.
void prepare(const std::string& name);

// Pictures named() decoded itself, on the main thread, since the start of the process.
size_t decodedOnMainThread();

} // namespace AppImages
