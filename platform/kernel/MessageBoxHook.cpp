/*
 * Passes each MessageBoxA call to the hook held in one atomic pointer. The pointer is never null,
 * because install puts the built-in box in place of null, so callers use it unchecked. The
 * built-in box writes the texts as UTF-8 and returns unansweredButton's choice without waiting.
 */
#include "platform/kernel/MessageBoxHook.h"

#include <atomic>
#include <cstdio>
#include <iconv.h>
#include <string>

namespace {

// Terminals expect UTF-8; the texts are Windows-1252. Bytes that cannot be
// converted are written as they are.
std::string toUtf8(const char* text) {
    std::string in = text ? text : "";
    iconv_t converter = iconv_open("UTF-8", "WINDOWS-1252");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return in;
    // A Windows-1252 character takes at most three bytes in UTF-8, as the euro sign does, so the
    // output cannot run out of room.
    std::string out(in.size() * 3 + 1, '\0');
    char* source = in.data();
    char* target = out.data();
    std::size_t sourceLeft = in.size(), targetLeft = out.size();
    bool converted = iconv(converter, &source, &sourceLeft, &target, &targetLeft) !=
                     static_cast<std::size_t>(-1);
    iconv_close(converter);
    // One byte that cannot be converted makes the whole text come back unconverted.
    if (!converted)
        return in;
    // Cuts the unused tail: one "é" gets 4 bytes, uses 2 and leaves 2.
    out.resize(out.size() - targetLeft);
    return out;
}

class StandardErrorBox : public MessageBoxHook {
  public:
    int show(HWND, const char* text, const char* caption, UINT type) override {
        std::fprintf(stderr, "%s: %s\n", toUtf8(caption).c_str(), toUtf8(text).c_str());
        std::fflush(stderr);
        return unansweredButton(type);
    }
};

StandardErrorBox standardErrorBox;
std::atomic<MessageBoxHook*> currentHook{&standardErrorBox};

} // namespace

MessageBoxHook* MessageBoxHook::install(MessageBoxHook* hook) {
    // The hook returned may be the built-in box; installing it again restores it.
    return currentHook.exchange(hook ? hook : &standardErrorBox);
}

bool MessageBoxHook::writesToStandardError() {
    return currentHook.load() == &standardErrorBox;
}

int MessageBoxHook::defaultButton(UINT type) {
    // Rows with fewer than three buttons are filled up with a valid id, so each position has an
    // answer.
    static constexpr int buttons[][3] = {
        {IDOK, IDOK, IDOK},            // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},    // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},  // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},       // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},           // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL}, // MB_RETRYCANCEL
    };
    UINT kind = type & MB_TYPEMASK;
    // Type 0x103 gives kind 3 and position 1, hence IDNO. A position above 2 falls back to the
    // first button.
    UINT position = (type & MB_DEFMASK) >> 8;
    if (kind > MB_RETRYCANCEL)
        kind = MB_OK;
    return buttons[kind][position > 2 ? 0 : position];
}

int MessageBoxHook::unansweredButton(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return currentHook.load()->show(owner, text ? text : "", caption ? caption : "Error", type);
}
