#pragma once
// Every button of the process is exclusive-touch from its creation: while one button is touched
// no other view of the window takes touches, so two buttons can never be pressed together. The kit
// installs this through the button class's creation hook, once, before the application starts.

namespace ButtonSwizzle {

// Installs the hook (the first call only; it also runs by itself when the program starts). A
// hook installed earlier keeps running first. A caller may still switch exclusive touch off for a
// particular button after making it.
void load();

} // namespace ButtonSwizzle
