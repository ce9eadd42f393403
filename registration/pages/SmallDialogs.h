// The wizard's small dialogs: the connection-error choice (IDD_CONNECT_ERROR),
// the exit confirmation (IDD_EXIT_CONFIRMATION), the exit information
// (IDD_PHONE_EXIT), the privacy statement (IDD_PRIVACY), the thank-you dialog
// (IDD_THANK_YOU), the register-by-phone form (IDD_PHONE_FORM) and the
// print-abort dialog (IDD_PRINT_ABORT, modeless). Each takes IDS_TITLE as its title; a
// run's result is the id of the button that ended it. User-interface thread
// only.
#pragma once

#include "platform/mfc/CDialog.h"
#include "registration/app/RegResources.h"
#include "registration/pages/RegPrint.h"

#include <initializer_list>

class CRegRecord;

class CConnectErrorDlg : public CDialog {
  public:
    // The record's choice becomes prompt-me-later.
    CConnectErrorDlg(CWnd* parent, const CString& text);
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnCancel() override { EndDialog(IDC_CONNECT_ERROR_CANCEL); }

  private:
    void OnPromptLater();
    void OnSubmitNow();
    void OnPrintAndMail();
    void OnOk() { EndDialog(IDC_CONNECT_ERROR_OK); }

    CString text_;
    CRegRecord* record_;
};

class CExitConfirmDlg : public CDialog {
  public:
    explicit CExitConfirmDlg(CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnCancel() override { OnNo(); }

  private:
    void OnYes();
    void OnNo();

    int registerLater_;
};

// A dialog with buttons that each end it with their id.
class CPlainDlg : public CDialog {
  public:
    CPlainDlg(UINT templateId, std::initializer_list<int> buttons, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
};

class CPrivacyDlg : public CPlainDlg {
  public:
    explicit CPrivacyDlg(CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* exchange) override;
    // The five blocks of the statement.
    static CString BuildStatement();

  private:
    CString statement_;
};

class CThankYouDlg : public CPlainDlg {
  public:
    explicit CThankYouDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CPhoneFormDlg : public CPlainDlg {
  public:
    explicit CPhoneFormDlg(CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* exchange) override;

  private:
    static constexpr int fieldCount = 13;
    CString values_[fieldCount];
    CString message_;
};

// The print-abort dialog while a printout runs.
class CPrintAbortDlg : public CDialog, public PrintAbortDialog {
  public:
    CPrintAbortDlg() : CDialog(IDD_PRINT_ABORT) {
        MapCommand(IDC_PRINT_ABORT_CANCEL, &CPrintAbortDlg::OnAbort);
    }
    BOOL OnInitDialog() override;
    void OnCancel() override { OnAbort(); }
    void Show() override;
    bool PumpAndCheckAborted() override;
    void Destroy() override { DestroyWindow(); }

  private:
    void OnAbort();

    bool aborted_ = false;
};
