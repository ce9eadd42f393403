#include "registration/app/CRegException.h"

#include "registration/app/RegStrings.h"

CString LoadRegString(int id) {
    CString text;
    text.LoadString(static_cast<UINT>(id));
    return text;
}

CRegException::CRegException(int id, HWND focus)
    : focus_(focus), id_(id), text_(id == IDS_PHONE_SEQUENCE ? CString() : LoadRegString(id)) {}

CRegException::CRegException(int id, Detail place, const CString& detail, HWND focus)
    : focus_(focus), id_(id),
      text_(place == Detail::Before ? detail + LoadRegString(id) : LoadRegString(id) + detail) {}

CRegException::CRegException(int a, int b, HWND focus)
    : focus_(focus), id_(a), text_(LoadRegString(a) + LoadRegString(b)) {}

CRegException::CRegException(int a, int b, int c, HWND focus)
    : focus_(focus), id_(a), text_(LoadRegString(a) + LoadRegString(b) + LoadRegString(c)) {}
