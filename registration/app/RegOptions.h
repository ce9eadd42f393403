// The wizard's ten command-line options (key=value switches) with their
// defaults, the plain parameters, and the parse that fills them. One
// process-wide set is filled at start-up before any other thread exists and
// only read afterwards; the accessors return copies.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/mfc/CWinApp.h"

#include <vector>

struct RegOptions {
    CString lang = "NotSpecified";
    CString debug = "No";
    CString connect = "Yes";
    CString timeout = "45";
    CString splashdelay = "6";
    CString bios = "No";
    CString thankyou = "No";
    CString javaconnect = "No";
    CString registerLater = "Yes";
    CString regressionTest = "No";
    // The plain words, in order: a suite's products.
    std::vector<CString> plainParameters;

    // Stores the value under the first key matching without regard to case;
    // false when no key matches.
    bool set(const CString& key, const CString& value);
};

// The options the wizard runs with.
RegOptions& GetRegOptions();

// Fills a set of options, and its plain words, from the command line.
class CRegCommandLineInfo : public CCommandLineInfo {
  public:
    explicit CRegCommandLineInfo(RegOptions& options = GetRegOptions()) : options_(options) {}
    void ParseParam(const char* param, BOOL isSwitch, BOOL isLast) override;

  private:
    RegOptions& options_;
};

CString GetLangOption();
CString GetConnectOption();
CString GetTimeoutOption();
CString GetSplashDelayOption();
CString GetBiosOption();
CString GetThankYouOption();
CString GetJavaConnectOption();
CString GetRegisterLaterOption();
CString GetRegressionTestOption();
