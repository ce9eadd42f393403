/*
 * Builds the text of a CRegException at construction from strings of the resource module then
 * current, so a later change of language does not alter an exception already made.
 */
#include "registration/app/CRegException.h"

#include "registration/app/RegStrings.h"

#include <string>

CString LoadRegString(int id) {
    CString text;
    text.LoadString(static_cast<UINT>(id));
    return text;
}

CString LoadRegString(int id, const CString& insert) {
    std::string text = LoadRegString(id).str();
    // Without a marker the string is returned unchanged and the insert is dropped.
    if (std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, insert.str());
    return text.c_str();
}

// The phone sequence is a run of dialogs rather than a message, so no string is looked up for it.
CRegException::CRegException(int id, HWND focus)
    : focus_(focus), id_(id), text_(id == IDS_PHONE_SEQUENCE ? CString() : LoadRegString(id)) {}

CRegException::CRegException(int id, Detail place, const CString& detail, HWND focus)
    : focus_(focus), id_(id),
      text_(place == Detail::Before ? detail + LoadRegString(id) : LoadRegString(id) + detail) {}

CRegException::CRegException(int a, int b, HWND focus)
    : focus_(focus), id_(a), text_(LoadRegString(a) + LoadRegString(b)) {}

CRegException::CRegException(int a, int b, int c, HWND focus)
    : focus_(focus), id_(a), text_(LoadRegString(a) + LoadRegString(b) + LoadRegString(c)) {}
