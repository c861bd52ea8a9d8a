#pragma once
// What the X server knows of a window of the desktop host, read through Xlib (its macros stay in
// X11Probe.cpp): the icon the window carries and what the display shows; and a key press as the X
// server reports it.
#include <SDL.h>

#include <memory>
#include <vector>

#include "gfx/Image.h"

namespace simtest {

// The window's _NET_WM_ICON: width, height, then each pixel as straight ARGB; empty when it has none.
std::vector<unsigned long> windowIcon(SDL_Window* window);
// The display's screen from its top left corner, `width` × `height` pixels; nullptr when unreadable.
std::shared_ptr<gfx::Image> readDisplay(SDL_Window* window, int width, int height);

enum class KeyHeld { None, Shift, Ctrl };
// The key that gives the character `keysym` (an X keysym: 'a', '1'...) on the keyboard's layout,
// pressed with `held` on the window, sent as SDL's window-manager event of the X server's report
// (SDL sends those while they are on). False when the layout has no such key.
bool pushX11KeyPress(SDL_Window* window, unsigned long keysym, KeyHeld held = KeyHeld::None);

} // namespace simtest
