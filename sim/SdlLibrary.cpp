#include "SdlLibrary.h"

// The window manager's view of a window: on X11, its display connection. Included here alone, as
// it brings Xlib's macros with it.
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <mutex>

namespace sim {

namespace {

// The runtime name of SDL2 on every distribution, then the development link as a fallback.
constexpr const char* kNames[] = {"libSDL2-2.0.so.0", "libSDL2.so"};

template <typename F> bool resolve(void* handle, const char* name, F& out, std::string& error) {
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
            failure =
                std::string("SDL2 cannot be loaded (") + (why ? why : "libSDL2-2.0.so.0 not found") + ")";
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
                 resolve(handle, "SDL_GetWindowSurface", l.GetWindowSurface, e) &&
                 resolve(handle, "SDL_UpdateWindowSurface", l.UpdateWindowSurface, e) &&
                 resolve(handle, "SDL_ConvertPixels", l.ConvertPixels, e) &&
                 resolve(handle, "SDL_GetWindowWMInfo", l.GetWindowWMInfo_, e) &&
                 resolve(handle, "SDL_StartTextInput", l.StartTextInput, e) &&
                 resolve(handle, "SDL_StopTextInput", l.StopTextInput, e) &&
                 resolve(handle, "SDL_PollEvent", l.PollEvent, e) &&
                 resolve(handle, "SDL_WaitEventTimeout", l.WaitEventTimeout, e) &&
                 resolve(handle, "SDL_GetCurrentVideoDriver", l.GetCurrentVideoDriver, e) &&
                 resolve(handle, "SDL_GetDisplayUsableBounds", l.GetDisplayUsableBounds, e) &&
                 resolve(handle, "SDL_GetWindowFlags", l.GetWindowFlags, e) &&
                 resolve(handle, "SDL_SetWindowIcon", l.SetWindowIcon, e) &&
                 resolve(handle, "SDL_CreateRGBSurfaceWithFormatFrom", l.CreateRGBSurfaceWithFormatFrom, e) &&
                 resolve(handle, "SDL_FreeSurface", l.FreeSurface, e) &&
                 resolve(handle, "SDL_free", l.free, e) &&
                 resolve(handle, "SDL_GetClipboardText", l.GetClipboardText, e) &&
                 resolve(handle, "SDL_SetClipboardText", l.SetClipboardText, e) &&
                 // Since SDL 2.26: the X11 primary selection (a middle click pastes it).
                 resolve(handle, "SDL_GetPrimarySelectionText", l.GetPrimarySelectionText, e) &&
                 resolve(handle, "SDL_SetPrimarySelectionText", l.SetPrimarySelectionText, e) &&
                 resolve(handle, "SDL_SetTextInputRect", l.SetTextInputRect, e);
    });
    if (!loaded) {
        error = failure;
        return nullptr;
    }
    return &library;
}

int SdlLibrary::eventDescriptor(SDL_Window* window) const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    auto get = reinterpret_cast<decltype(&::SDL_GetWindowWMInfo)>(GetWindowWMInfo_);
    if (!window || get(window, &info) != SDL_TRUE) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

} // namespace sim
