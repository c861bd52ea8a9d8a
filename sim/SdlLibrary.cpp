#include "SdlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace sim {

namespace {

// The runtime name of SDL2 on every distribution, then the development link as a fallback.
constexpr const char* kNames[] = {"libSDL2-2.0.so.0", "libSDL2.so"};

template <typename F>
bool resolve(void* handle, const char* name, F& out, std::string& error) {
    out = reinterpret_cast<F>(::dlsym(handle, name));
    if (!out) error = std::string("SDL2 has no function ") + name;
    return out != nullptr;
}

} // namespace

const SdlLibrary* SdlLibrary::load(std::string& error) {
    static SdlLibrary library;
    static std::string failure;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        void* handle = nullptr;
        for (const char* name : kNames) {
            if ((handle = ::dlopen(name, RTLD_LAZY | RTLD_LOCAL))) break;
        }
        if (!handle) {
            const char* why = ::dlerror();
            failure = std::string("SDL2 cannot be loaded (") + (why ? why : "libSDL2-2.0.so.0 not found") + ")";
            return;
        }
        auto& l = library;
        std::string& e = failure;
        // Kept loaded: SDL's threads and handlers may outlive any one window.
        loaded = resolve(handle, "SDL_SetHint", l.SetHint, e) &&
                 resolve(handle, "SDL_InitSubSystem", l.InitSubSystem, e) &&
                 resolve(handle, "SDL_Quit", l.Quit, e) && resolve(handle, "SDL_GetError", l.GetError, e) &&
                 resolve(handle, "SDL_CreateWindow", l.CreateWindow, e) &&
                 resolve(handle, "SDL_DestroyWindow", l.DestroyWindow, e) &&
                 resolve(handle, "SDL_GetWindowID", l.GetWindowID, e) &&
                 resolve(handle, "SDL_CreateRenderer", l.CreateRenderer, e) &&
                 resolve(handle, "SDL_DestroyRenderer", l.DestroyRenderer, e) &&
                 resolve(handle, "SDL_GetRendererOutputSize", l.GetRendererOutputSize, e) &&
                 resolve(handle, "SDL_CreateTexture", l.CreateTexture, e) &&
                 resolve(handle, "SDL_DestroyTexture", l.DestroyTexture, e) &&
                 resolve(handle, "SDL_UpdateTexture", l.UpdateTexture, e) &&
                 resolve(handle, "SDL_SetRenderDrawColor", l.SetRenderDrawColor, e) &&
                 resolve(handle, "SDL_RenderClear", l.RenderClear, e) &&
                 resolve(handle, "SDL_RenderCopy", l.RenderCopy, e) &&
                 resolve(handle, "SDL_RenderPresent", l.RenderPresent, e) &&
                 resolve(handle, "SDL_RenderReadPixels", l.RenderReadPixels, e) &&
                 resolve(handle, "SDL_StartTextInput", l.StartTextInput, e) &&
                 resolve(handle, "SDL_StopTextInput", l.StopTextInput, e) &&
                 resolve(handle, "SDL_PollEvent", l.PollEvent, e) &&
                 resolve(handle, "SDL_WaitEventTimeout", l.WaitEventTimeout, e) &&
                 resolve(handle, "SDL_GetMouseState", l.GetMouseState, e);
    });
    if (!loaded) {
        error = failure;
        return nullptr;
    }
    return &library;
}

} // namespace sim
