/*
 * Passes window calls on to the dialog layer and ties each dialog's window to its CDialog object.
 * The static procedure takes the object from the lParam of WM_INITDIALOG, enters it in running()
 * and finds it there for later messages, which go on to OnCommand, PreTranslateMessage or
 * OnMessage. UpdateData moves data either way through DoDataExchange and the DDX functions, and a
 * failure travels back to it from Fail as an exception. The map of dialogs has no lock, so all of
 * this relies on a single thread.
 */
#include "platform/mfc/CDialog.h"

#include "platform/dialog/WinUser.h"
#include "platform/mfc/AfxResources.h"

#include <map>

namespace {

// Dialogs being run, by window.
std::map<HWND, CDialog*>& running() {
    static std::map<HWND, CDialog*> dialogs;
    return dialogs;
}

// Thrown by Fail to leave DoDataExchange at once, however deep the call; UpdateData catches it, so
// Fail belongs inside an exchange that UpdateData began.
struct ExchangeFailed {};

} // namespace

CWnd* CWnd::GetDlgItem(int id) {
    HWND child = ::GetDlgItem(m_hWnd, id);
    if (child == nullptr)
        return nullptr;
    // One wrapper is kept for each id, so repeated calls give the same pointer. When the id names
    // a new window, as after the dialog is run again, the wrapper is replaced and pointers to the
    // old one dangle.
    std::unique_ptr<CWnd>& wrapper = children_[id];
    if (!wrapper || wrapper->m_hWnd != child)
        wrapper = std::make_unique<CWnd>(child);
    return wrapper.get();
}

void CWnd::ShowWindow(int show) {
    ::ShowWindow(m_hWnd, show);
}

void CWnd::EnableWindow(bool enable) {
    ::EnableWindow(m_hWnd, enable ? TRUE : FALSE);
}

void CWnd::SetWindowText(const CString& text) {
    SetWindowTextA(m_hWnd, text);
}

void CWnd::GetWindowText(CString& text) const {
    // The terminating null takes one byte, so a text longer than 4095 bytes arrives cut.
    char buffer[4096];
    int length = GetWindowTextA(m_hWnd, buffer, sizeof(buffer));
    text = CString(std::string(buffer, static_cast<std::size_t>(length)));
}

void CWnd::SetFocus() {
    ::SetFocus(m_hWnd);
}

BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}

CString CWnd::GetClassName() const {
    char name[64];
    int length = GetClassNameA(m_hWnd, name, sizeof(name));
    return CString(std::string(name, static_cast<std::size_t>(length)));
}

void CWnd::Invalidate() {
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT interval) {
    return ::SetTimer(m_hWnd, id, interval, nullptr);
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    return ::KillTimer(m_hWnd, id);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return SendMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessageA(m_hWnd, message, wParam, lParam);
}

namespace {

LPARAM textParam(const char* text) {
    return reinterpret_cast<LPARAM>(text);
}

} // namespace

int CComboBox::AddString(const char* text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, textParam(text)));
}

int CComboBox::InsertString(int index, const char* text) {
    return static_cast<int>(
        SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), textParam(text)));
}

void CComboBox::ResetContent() {
    SendMessage(CB_RESETCONTENT);
}

int CComboBox::GetCount() const {
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}

// Answers CB_ERR while no control is bound, so a member can be asked before the dialog runs or
// DDX_Control has set it.
int CComboBox::GetCurSel() const {
    return m_hWnd ? static_cast<int>(SendMessage(CB_GETCURSEL)) : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(
        SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

int CComboBox::FindString(int start, const char* text) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), textParam(text)));
}

int CComboBox::SelectString(int start, const char* text) {
    return static_cast<int>(
        SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), textParam(text)));
}

void CComboBox::GetLBText(int index, CString& text) const {
    LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    // CB_ERR is negative: there is no entry at that index, and the text comes back empty.
    if (length < 0) {
        text.Empty();
        return;
    }
    // CB_GETLBTEXT also writes a terminating null. For "abc" the length is 3, the buffer has 4
    // bytes, and the first 3 become the text.
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    text = CString(buffer.substr(0, static_cast<std::size_t>(length)));
}

// Remembers the control even when the id is missing; last_ is then null and a following Fail moves
// no focus.
HWND CDataExchange::PrepareCtrl(int id) {
    last_ = ::GetDlgItem(dialog_.m_hWnd, id);
    return last_;
}

void CDataExchange::Fail() {
    if (last_ != nullptr)
        ::SetFocus(last_);
    throw ExchangeFailed{};
}

HWND CDataExchange::DialogWindow() const {
    return dialog_.m_hWnd;
}

void DDX_Text(CDataExchange* exchange, int id, CString& value, int maxBytes) {
    HWND control = exchange->PrepareCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        if (maxBytes >= 0)
            SendMessageA(control, EM_LIMITTEXT, static_cast<WPARAM>(maxBytes), 0);
        SetWindowTextA(control, value);
        return;
    }
    // One byte more than the limit, for the null: maxBytes 10 gives a buffer of 11. Without a
    // limit, at most 4095 bytes are taken.
    std::string buffer(maxBytes >= 0 ? static_cast<std::size_t>(maxBytes) + 1 : 4096, '\0');
    int length = GetWindowTextA(control, buffer.data(), static_cast<int>(buffer.size()));
    value = CString(buffer.substr(0, static_cast<std::size_t>(length)));
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
    exchange->PrepareCtrl(id);
    HWND dialog = exchange->DialogWindow();
    if (exchange->m_bSaveAndValidate)
        value = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
    else
        CheckDlgButton(dialog, id, value ? BST_CHECKED : BST_UNCHECKED);
}

void DDX_CBString(CDataExchange* exchange, int id, CString& value) {
    // A passing wrapper around the handle; its destructor leaves the window alone.
    CComboBox list(exchange->PrepareCtrl(id));
    if (exchange->m_bSaveAndValidate) {
        list.GetWindowText(value);
        return;
    }
    // The empty text is tested first because it would count as the beginning of any entry. The
    // search start -1 means from the first entry on, and SetCurSel(-1) clears the selection.
    if (value.IsEmpty() || list.SelectString(-1, value) == CB_ERR)
        list.SetCurSel(-1);
}

// Works the same in both directions and copies just the handle, so the member is of use only after
// the first exchange.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
    control.m_hWnd = exchange->PrepareCtrl(id);
}

INT_PTR CDialog::DoModal() {
    INT_PTR result = DialogBoxParamA(
        AfxGetResourceHandle(), MAKEINTRESOURCEA(static_cast<WORD>(templateId_)),
        parent_ ? parent_->m_hWnd : nullptr, procedure, reinterpret_cast<LPARAM>(this));
    // By now the run is over. Dropping the entry keeps a later window with the same handle value
    // from reaching this object; with a missing template there is nothing to erase.
    running().erase(m_hWnd);
    m_hWnd = nullptr;
    return result;
}

bool CDialog::Create(CWnd* parent) {
    // A null parent keeps the one given to the constructor.
    if (parent != nullptr)
        parent_ = parent;
    return CreateDialogParamA(AfxGetResourceHandle(),
                              MAKEINTRESOURCEA(static_cast<WORD>(templateId_)),
                              parent_ ? parent_->m_hWnd : nullptr, procedure,
                              reinterpret_cast<LPARAM>(this)) != nullptr;
}

void CDialog::DestroyWindow() {
    if (m_hWnd == nullptr)
        return;
    ::DestroyWindow(m_hWnd);
    // Erased after the window is destroyed, so messages sent during its destruction still find the
    // object.
    running().erase(m_hWnd);
    m_hWnd = nullptr;
}

BOOL CDialog::OnInitDialog() {
    // This load also binds the DDX_Control members, so an override must call the base before it
    // uses them.
    UpdateData(false);
    return TRUE;
}

void CDialog::OnOK() {
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnMessage(UINT message, WPARAM, LPARAM) {
    if (message != WM_CLOSE)
        return FALSE;
    OnCancel();
    return TRUE;
}

// Nothing is rolled back on failure: members saved before the failing field keep their new values.
// Exceptions of other types pass through to the caller.
bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange exchange(*this, saveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (ExchangeFailed&) {
        return false;
    }
    return true;
}

void CDialog::EndDialog(INT_PTR result) {
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnCommand(int id, WORD code) {
    // A mapped handler comes first, even for IDOK and IDCANCEL, and then OnOK or OnCancel runs
    // only if the handler calls it.
    if (auto handler = commands_.find({id, code}); handler != commands_.end()) {
        handler->second();
        return TRUE;
    }
    if (code != BN_CLICKED)
        return FALSE;
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
    else
        return FALSE;
    return TRUE;
}

INT_PTR CDialog::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        // The handle and the map entry are set before OnInitDialog, which already reaches the
        // controls through them.
        dialog->m_hWnd = window;
        running()[window] = dialog;
        return dialog->OnInitDialog();
    }
    auto found = running().find(window);
    // Messages that arrive before WM_INITDIALOG or after the entry is erased have no object and
    // are reported as not handled.
    if (found == running().end())
        return FALSE;
    CDialog* dialog = found->second;
    if (message == WM_COMMAND)
        return dialog->OnCommand(LOWORD(wParam), HIWORD(wParam));
    if (message == WM_DIALOG_PRETRANSLATE)
        return dialog->PreTranslateMessage(reinterpret_cast<MSG*>(lParam));
    return dialog->OnMessage(message, wParam, lParam);
}
