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
    decltype(&::SDL_CreateRenderer) CreateRenderer;
    decltype(&::SDL_DestroyRenderer) DestroyRenderer;
    decltype(&::SDL_GetRendererOutputSize) GetRendererOutputSize;
    decltype(&::SDL_CreateTexture) CreateTexture;
    decltype(&::SDL_DestroyTexture) DestroyTexture;
    decltype(&::SDL_UpdateTexture) UpdateTexture;
    decltype(&::SDL_SetRenderDrawColor) SetRenderDrawColor;
    decltype(&::SDL_RenderClear) RenderClear;
    decltype(&::SDL_RenderCopy) RenderCopy;
    decltype(&::SDL_RenderPresent) RenderPresent;
    decltype(&::SDL_RenderReadPixels) RenderReadPixels;
    decltype(&::SDL_StartTextInput) StartTextInput;
    decltype(&::SDL_StopTextInput) StopTextInput;
    decltype(&::SDL_PollEvent) PollEvent;
    decltype(&::SDL_WaitEventTimeout) WaitEventTimeout;
    decltype(&::SDL_GetMouseState) GetMouseState;

    // The library with every function above resolved, loaded on the first call and kept for the
    // life of the process; nullptr with the reason in `error` when it or a function is missing.
    static const SdlLibrary* load(std::string& error);
};

} // namespace sim
