#pragma once
// SDL2, loaded only when a window is opened. SDL and what it loads (X11, Wayland, sound, input
// and session-bus libraries: some fifty shared objects) would otherwise be mapped and relocated at
// every start of the executable, headless scenario runs and `--help` included. SDL's own header
// gives the types and the functions' signatures, so every call is still checked when compiled;
// only the addresses are looked up when the library is loaded.
#include <SDL.h>

#include <string>

namespace sim {

struct SdlLibrary {
    decltype(&::SDL_SetHint) SetHint;
    decltype(&::SDL_InitSubSystem) InitSubSystem;
    decltype(&::SDL_Quit) Quit;
    decltype(&::SDL_GetError) GetError;
    decltype(&::SDL_CreateWindow) CreateWindow;
    decltype(&::SDL_DestroyWindow) DestroyWindow;
    decltype(&::SDL_GetWindowID) GetWindowID;
    decltype(&::SDL_GetWindowSurface) GetWindowSurface;
    decltype(&::SDL_UpdateWindowSurface) UpdateWindowSurface;
    decltype(&::SDL_ConvertPixels) ConvertPixels;
    decltype(&::SDL_StartTextInput) StartTextInput;
    decltype(&::SDL_StopTextInput) StopTextInput;
    decltype(&::SDL_PollEvent) PollEvent;
    decltype(&::SDL_WaitEventTimeout) WaitEventTimeout;
    decltype(&::SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
    decltype(&::SDL_GetDisplayUsableBounds) GetDisplayUsableBounds;
    decltype(&::SDL_GetWindowFlags) GetWindowFlags;
    decltype(&::SDL_SetWindowIcon) SetWindowIcon;
    decltype(&::SDL_CreateRGBSurfaceWithFormatFrom) CreateRGBSurfaceWithFormatFrom;
    decltype(&::SDL_FreeSurface) FreeSurface;
    decltype(&::SDL_free) free;
    decltype(&::SDL_GetClipboardText) GetClipboardText;
    decltype(&::SDL_SetClipboardText) SetClipboardText;
    decltype(&::SDL_GetPrimarySelectionText) GetPrimarySelectionText;
    decltype(&::SDL_SetPrimarySelectionText) SetPrimarySelectionText;
    decltype(&::SDL_SetTextInputRect) SetTextInputRect;
    decltype(&::SDL_EventState) EventState;

    // The library with every function above resolved, loaded on the first call and kept for the
    // life of the process; nullptr with the reason in `error` when it or a function is missing.
    static const SdlLibrary* load(std::string& error);

    // The descriptor of the window's connection to its display (X11), on which the window's
    // events arrive; -1 when the video driver has none to give (the dummy driver).
    int eventDescriptor(SDL_Window* window) const;
    // Whether keyText() reads the window's keys: X11 gives them as window-manager events, and
    // Xlib and xkbcommon read them.
    bool readsKeys(SDL_Window* window) const;
    // The text a key press gives by the keyboard's layout alone (Shift, Caps Lock and the layout's
    // levels; no input method), from a window-manager event: what a field whose text must stay off
    // an input method takes while SDL's text input is off. Empty for any other event, for a key
    // that gives no text (Backspace, Return, the arrows) and for one pressed with Ctrl.
    std::string keyText(const SDL_SysWMmsg* message) const;

private:
    void* GetWindowWMInfo_;
};

} // namespace sim
