// The registration wizard program: its own resources, Qt message boxes, then
// the application object's run.
#include "platform/dialog/QtApplication.h"
#include "platform/dialog/QtMessageBox.h"
#include "platform/mfc/AfxResources.h"
#include "registration/CRegApp.h"
#include "registration/app/RegResources.h"
#include "registration/pages/WizardPages.h"

int main(int argc, char** argv) {
    QtApplication::ensure();
    AfxSetResourceHandle(RegOwnResources().instance());
    QtMessageBox boxes;
    MessageBoxHook::install(&boxes);
    int result;
    {
        WizardPages pages;
        CRegApp app;
        result = app.Run(argc, argv);
    }
    ReleaseSingletons();
    MessageBoxHook::install(nullptr);
    return result;
}
