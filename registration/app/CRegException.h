// The wizard's one exception: every failure and every question put to the
// buyer travels as a CRegException thrown by pointer, carrying a message id
// (a string id; it alone decides how the presenter shows it), the text to
// show and the control to focus afterwards (the caller focuses it). Made on
// either thread; shown on the user-interface thread.
#pragma once

#include "platform/mfc/CException.h"
#include "platform/mfc/CString.h"

class CRegException : public CException {
  public:
    enum class Detail { Before, After };

    // The text is string id; for IDS_PHONE_SEQUENCE it stays empty.
    explicit CRegException(int id, HWND focus = nullptr);
    // The detail before (IDS_CONNECTION_ERROR: the failure's detail first) or after string id.
    CRegException(int id, Detail place, const CString& detail, HWND focus = nullptr);
    // Strings a, b (and c) joined; the message id is a.
    CRegException(int a, int b, HWND focus);
    CRegException(int a, int b, int c, HWND focus);

    int GetMessageId() const { return id_; }
    const CString& GetText() const { return text_; }
    HWND GetFocusControl() const { return focus_; }

  private:
    HWND focus_;
    int id_;
    CString text_;
};

// The text of a string id in the current resource module; empty when missing.
CString LoadRegString(int id);
// The same with its first "%s" replaced by the insert.
CString LoadRegString(int id, const CString& insert);
