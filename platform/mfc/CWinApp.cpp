/*
 * Keeps the application object in a file-wide pointer set by its constructor, and runs it: Run
 * stores the arguments first, since InitInstance may call ParseCommandLine, which reads them.
 */
#include "platform/mfc/CWinApp.h"

namespace {
CWinApp* theApp = nullptr;
}

void CCommandLineInfo::ParseParam(const char*, BOOL, BOOL) {}

CWinApp::CWinApp() {
    theApp = this;
}

CWinApp::~CWinApp() {
    // Only the registered object clears the pointer; another one's end leaves it alone.
    if (theApp == this)
        theApp = nullptr;
}

int CWinApp::Run(int argc, char** argv) {
    // With argc 0 there is no program name to skip, and the range is empty.
    arguments_.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    InitInstance();
    return ExitInstance();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
    for (std::size_t n = 0; n < arguments_.size(); ++n) {
        const CString& word = arguments_[n];
        bool isSwitch = !word.IsEmpty() && (word.GetAt(0) == '/' || word.GetAt(0) == '-');
        BOOL last = n + 1 == arguments_.size();
        if (isSwitch)
            info.ParseParam(word.Mid(1), TRUE, last);
        else
            info.ParseParam(word, FALSE, last);
    }
}

CWinApp* AfxGetApp() {
    return theApp;
}
