// MFC's windows and dialogs as the wizard uses them, over the dialog layer:
// a CWnd names a window by its handle; a CComboBox is a drop-down list; a
// CDialog runs its template from the current resource module modally (or
// modelessly with Create), gives commands and notifications to the handlers
// its class maps by control id and code (OK and Cancel by default), offers
// key and mouse input to PreTranslateMessage first, exchanges its
// controls' data with members, and when an exchange fails focuses the field
// and keeps the dialog open. EndDialog hides the dialog at once; its modal
// run returns once the handler that ended it has returned, so handlers may
// run other dialogs nested inside. User-interface thread only, but for
// PostMessage.
#pragma once

#include "platform/dialog/WinUser.h"
#include "platform/mfc/CString.h"

#include <functional>
#include <map>
#include <memory>

class CWnd {
  public:
    explicit CWnd(HWND window = nullptr) : m_hWnd(window) {}
    virtual ~CWnd() = default;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The child control with that id (owned by this window), or NULL.
    CWnd* GetDlgItem(int id);
    void ShowWindow(int show);
    void EnableWindow(bool enable);
    void SetWindowText(const CString& text);
    void GetWindowText(CString& text) const;
    void SetFocus();
    BOOL IsWindowVisible() const;
    // The window's class name ("Edit", "ComboBox", ...).
    CString GetClassName() const;
    void Invalidate();
    UINT_PTR SetTimer(UINT_PTR id, UINT interval);
    BOOL KillTimer(UINT_PTR id);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Any thread; delivered in order on the user-interface thread.
    void PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    HWND m_hWnd;

  private:
    std::map<int, std::unique_ptr<CWnd>> children_;
};

// A drop-down list: positions from 0, CB_ERR for none.
class CComboBox : public CWnd {
  public:
    using CWnd::CWnd;
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    // The first entry after start that begins with the text (no regard to case).
    int FindString(int start, const char* text) const;
    int SelectString(int start, const char* text);
    void GetLBText(int index, CString& text) const;
};

class CDialog;

// One data exchange: the direction and the control being exchanged.
class CDataExchange {
  public:
    CDataExchange(CDialog& dialog, bool saveAndValidate)
        : dialog_(dialog), m_bSaveAndValidate(saveAndValidate) {}
    // The control about to be exchanged; the one Fail focuses.
    HWND PrepareCtrl(int id);
    // Ends the exchange as failed.
    [[noreturn]] void Fail();
    HWND DialogWindow() const;

  private:
    CDialog& dialog_;
    HWND last_ = nullptr;

  public:
    const bool m_bSaveAndValidate;
};

// The text of an entry field; maxBytes (no limit when negative) limits what
// the user may type into it and what is taken from it, in bytes, never
// splitting a character.
void DDX_Text(CDataExchange* exchange, int id, CString& value, int maxBytes = -1);
// A check box's state: 0 or 1.
void DDX_Check(CDataExchange* exchange, int id, int& value);
// A drop-down list's text: loading selects the first entry that begins with
// it (nothing for an empty text); saving takes the chosen entry's whole text.
void DDX_CBString(CDataExchange* exchange, int id, CString& value);
// Binds the member to the control.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

class CDialog : public CWnd {
  public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr)
        : templateId_(templateId), parent_(parent) {}

    // The value given to EndDialog; -1 when the template is missing.
    virtual INT_PTR DoModal();
    // Runs the template modelessly; false when it is missing.
    bool Create(CWnd* parent = nullptr);
    // Ends a modeless run.
    void DestroyWindow();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange*) {}
    // Messages other than commands (timers, paint, close, posted ones);
    // TRUE when handled. Close goes to OnCancel.
    virtual BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Key and mouse input for the dialog or its controls before they get
    // it; TRUE swallows it.
    virtual BOOL PreTranslateMessage(MSG*) { return FALSE; }

    // Data to (save) or from the controls; false, with the failing field
    // focused, when an exchange fails.
    bool UpdateData(bool saveAndValidate = true);
    void EndDialog(INT_PTR result);

  protected:
    // The handler a command from the control runs.
    template <typename Dialog>
    void MapCommand(int id, void (Dialog::*handler)(), WORD code = BN_CLICKED) {
        commands_[{id, code}] = [this, handler] { (static_cast<Dialog*>(this)->*handler)(); };
    }

    void MapHandler(int id, std::function<void()> handler, WORD code = BN_CLICKED) {
        commands_[{id, code}] = std::move(handler);
    }

  private:
    static INT_PTR procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(int id, WORD code);

    UINT templateId_;
    CWnd* parent_;
    std::map<std::pair<int, WORD>, std::function<void()>> commands_;
};
