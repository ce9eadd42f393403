/*
 * Runs the whole wizard from InitInstance, whose start-up steps depend on their order. The options
 * are parsed first because the language choice reads them, and the language comes before the
 * settings check so that a refusal can be worded in it. A step that fails throws a CRegException
 * pointer, which skips the remaining steps and lands in the one catch block.
 */
#include "registration/CRegApp.h"

#include "platform/kernel/Com.h"
#include "platform/kernel/Files.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegPresenter.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/app/RegisterLater.h"
#include "registration/app/SettingsFailure.h"
#include "registration/app/WizardDialogs.h"
#include "registration/profiles/CRegDataFile.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/record/CRegRecord.h"
#include "registration/record/CSurveyRecord.h"

#include <clocale>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string programPath() {
    char path[4096];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    // A path too long for the buffer makes the call return the buffer's size, 4096, so a cut-off
    // path becomes an empty string; a failed call returns 0 and also gives an empty string.
    return length < sizeof(path) ? std::string(path, length) : std::string();
}

} // namespace

BOOL CRegApp::InitInstance() {
    try {
        ParseCommandLine(commandLine_);
        std::vector<std::string> arguments;
        for (const CString& argument : GetArguments())
            arguments.push_back(argument.str());
        Reminder::SetProgram(programPath(), arguments);
        RemoveRegisterLater();
        ChooseLanguage();
        // Settings that others could change could send the registration anywhere.
        if (std::optional<RegistryStore::Failure> refused = RegistryStore::settingsRefusal())
            throw new CRegException(IDS_SETTINGS_REFUSED, CRegException::Detail::After,
                                    SettingsReasonText(*refused));
        if (CoInitialize(nullptr) != S_OK)
            throw new CRegException(IDS_COM_FAILED);
        if (WizardDialogs* dialogs = WizardDialogs::installed())
            dialogs->RunSplash();
    } catch (CRegException* exception) {
        ReportRegException(exception);
        // The exception travels by pointer, so it is freed here, after the report has read its id
        // and text.
        exception->Delete();
    }
    // FALSE makes MFC skip the message loop: the modal dialogs have already run by now.
    return FALSE;
}

void CRegApp::ChooseLanguage() {
    CString option = GetLangOption();
    // Parsing lowercases typed values, so this exact spelling matches the untouched default and
    // not a typed one.
    if (option == "NotSpecified") {
        GetCurrentLanguage();
        return;
    }
    CRegLanguage* language = CreateLanguage(option);
    std::setlocale(LC_ALL, option);
    SetCurrentLanguage(language);
}

int CRegApp::ExitInstance() {
    CoUninitialize();
    return CWinApp::ExitInstance();
}

void ReleaseSingletons() {
    ReleaseRegRecord();
    ReleaseSurveyRecord();
    ReleaseRegDataFile();
    ReleaseCurrentProduct();
}
