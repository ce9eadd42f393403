// MFC's application object and its command-line parse, as a program with no
// message loop of its own uses them: main hands over its arguments, Run calls
// InitInstance and then ExitInstance, whose result is the exit status.
// ParseCommandLine gives each argument to ParseParam, without its "/" or "-"
// prefix and with the switch flag set when it had one. The one instance lives
// for the whole program; user-interface thread only.
#pragma once

#include "platform/kernel/WinTypes.h"
#include "platform/mfc/CString.h"

#include <vector>

class CCommandLineInfo {
  public:
    virtual ~CCommandLineInfo() = default;
    virtual void ParseParam(const char* param, BOOL isSwitch, BOOL isLast);
};

class CWinApp {
  public:
    CWinApp();
    virtual ~CWinApp();

    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance() { return 0; }

    // Keeps the arguments (without the program name) and runs the instance.
    int Run(int argc, char** argv);
    void ParseCommandLine(CCommandLineInfo& info) const;
    // The arguments after the program name, as given.
    const std::vector<CString>& GetArguments() const { return arguments_; }

    // The window that owns message boxes; NULL while none is shown.
    HWND m_pMainWnd = nullptr;

  private:
    std::vector<CString> arguments_;
};

// The one application object, or NULL before it is made.
CWinApp* AfxGetApp();
