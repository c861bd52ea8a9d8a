#pragma once
// Every button of the process is exclusive-touch from its creation: while one button is touched
// no other view of the window takes touches, so two buttons can never be pressed together. The kit
// installs this through the button class's creation hook; the app's entry calls load() before the
// application starts, so no button is made before it. (A static initialiser would not do: the
// linker drops an object file of a static library that nothing refers to.)

namespace ButtonSwizzle {

// Installs the hook (the first call only). A hook installed earlier keeps running first. A caller may still
// switch exclusive touch off for a particular button after making it.
void load();

} // namespace ButtonSwizzle
