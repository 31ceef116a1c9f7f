#include "platform/ui/KeyState.h"

#include <QGuiApplication>

#include <algorithm>
#include <string_view>

#include "platform/ui/InputInternal.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/X11Server.h"

#ifdef BRISKO_HAVE_X11
// After the toolkit's headers: X's names clash with them.
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

namespace {

#ifdef BRISKO_HAVE_X11
Display* XDisplay() { return ui_internal::X11Display(); }
#endif

// The key a shortcut's name means by a character that needs no Shift on a
// US keyboard (its letters, digits and "`-=[]\;',./"); 0 for any other.
uint16_t UnshiftedKeyOf(uint32_t c) {
    if (c >= 'a' && c <= 'z') return uint16_t(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return uint16_t(c);
    if (c == ' ' || (c > ' ' && c < 0x7f && std::string_view("`-=[]\\;',./").find(char(c)) != std::string_view::npos))
        return ui_internal::VirtualKeyOf(int(c), false);
    return 0;
}

// The key of the active layout the window system's key Code stands for,
// by what it gives without Shift in the keyboard group of State; for a key
// whose digit needs Shift (the French digit row) that digit. False when
// the window system does not describe the key.
bool LayoutKeyOf(uint32_t code, uint32_t state, uint16_t& key) {
    key = 0;
#ifdef BRISKO_HAVE_X11
    Display* display = XDisplay();
    if (!display || code < 8 || code > 255) return false;
    const int group = int((state >> 13) & 3);
    auto symbol = [&](int level) {
        KeySym s = XkbKeycodeToKeysym(display, KeyCode(code), group, level);
        // A key with fewer groups than the active one.
        if (s == NoSymbol && group != 0) s = XkbKeycodeToKeysym(display, KeyCode(code), 0, level);
        return s;
    };
    // The keysyms of ASCII characters are their codes.
    const KeySym plain = symbol(0);
    if (plain >= 0x20 && plain < 0x7f) key = UnshiftedKeyOf(uint32_t(plain));
    const KeySym shifted = symbol(1);
    if (!key && shifted >= XK_0 && shifted <= XK_9) key = uint16_t(shifted);
    return true;
#else
    (void)code;
    (void)state;
    return false;
#endif
}

}  // namespace

bool CapsLockOn() {
    ui_internal::EnsureToolkit();
#ifdef BRISKO_HAVE_X11
    Display* display = XDisplay();
    if (!display) return false;
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return false;
    return (state.locked_mods & LockMask) != 0;
#else
    return false;
#endif
}

std::vector<uint16_t> ui_internal::ShortCutKeysOf(int key, uint32_t nativeScanCode, uint32_t nativeModifiers) {
    std::vector<uint16_t> keys;
    auto add = [&keys](uint16_t vk) {
        if (vk && std::find(keys.begin(), keys.end(), vk) == keys.end()) keys.push_back(vk);
    };
    // The toolkit's codes of ASCII characters are those characters; the
    // keys that type none (F9, Delete) are the same on every layout.
    if (key < 0x20 || key >= 0x7f) {
        if (key >= 0x01000000) add(VirtualKeyOf(key, false));
        return keys;
    }
    uint16_t layoutKey = 0;
    if (!LayoutKeyOf(nativeScanCode, nativeModifiers, layoutKey)) {
        add(VirtualKeyOf(key, false));
        return keys;
    }
    add(layoutKey);
    // A character that Shift made is no key of its own.
    constexpr uint32_t shiftMask = 1;
    if (!(nativeModifiers & shiftMask)) add(UnshiftedKeyOf(uint32_t(key)));
    return keys;
}
