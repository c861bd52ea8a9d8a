#include "SdlLibrary.h"

// The window manager's view of a window: on X11, its display connection. Included here alone, as
// it brings Xlib's macros with it.
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdint>
#include <mutex>

#include "base/Utf16.h"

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
                 resolve(handle, "SDL_SetTextInputRect", l.SetTextInputRect, e) &&
                 resolve(handle, "SDL_EventState", l.EventState, e);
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

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// What reads a key press as text: Xlib's XLookupString (the keysym the key gives with Shift, Caps
// Lock and the layout's level), from the Xlib SDL loaded for its X11 driver, and xkbcommon's
// keysym-to-Unicode table (a library SDL 2 itself depends on), which knows every layout's keysyms.
struct KeyReader {
    // Its last parameter, a compose state Xutil.h defines, is left out: null.
    using LookupString = int (*)(XKeyEvent*, char*, int, KeySym*, void*);
    using KeysymToUtf32 = uint32_t (*)(uint32_t);
    LookupString lookup{nullptr};
    KeysymToUtf32 toUtf32{nullptr};
};

const KeyReader& keyReader() {
    static const KeyReader reader = [] {
        KeyReader r;
        if (void* x11 = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
            r.lookup = reinterpret_cast<KeyReader::LookupString>(::dlsym(x11, "XLookupString"));
        if (void* xkb = ::dlopen("libxkbcommon.so.0", RTLD_LAZY | RTLD_LOCAL))
            r.toUtf32 = reinterpret_cast<KeyReader::KeysymToUtf32>(::dlsym(xkb, "xkb_keysym_to_utf32"));
        return r;
    }();
    return reader;
}

} // namespace
#endif

bool SdlLibrary::readsKeys(SDL_Window* window) const {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    auto get = reinterpret_cast<decltype(&::SDL_GetWindowWMInfo)>(GetWindowWMInfo_);
    if (!window || get(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    return keyReader().lookup && keyReader().toUtf32;
#else
    (void)window;
    return false;
#endif
}

std::string SdlLibrary::keyText(const SDL_SysWMmsg* message) const {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!message || message->subsystem != SDL_SYSWM_X11) return "";
    XEvent event = message->msg.x11.event;
    const KeyReader& reader = keyReader();
    if (event.type != KeyPress || (event.xkey.state & ControlMask) || !reader.lookup || !reader.toUtf32)
        return "";
    char bytes[8] = {};
    KeySym keysym = NoSymbol;
    reader.lookup(&event.xkey, bytes, int(sizeof bytes), &keysym, nullptr);
    // Keys that give no character (the arrows, Shift) give 0; Backspace, Return, Tab and Delete
    // give control characters: none of them is text.
    const char32_t c = reader.toUtf32(uint32_t(keysym));
    if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c > 0x10ffff || (c >= 0xd800 && c < 0xe000)) return "";
    std::string text;
    base::utf16::appendCodePoint(text, c);
    return text;
#else
    (void)message;
    return "";
#endif
}

} // namespace sim
