// The registration wizard program: its own resources, Qt message boxes, then
// the application object's run. SIGINT and SIGTERM end it the normal way: its
// dialogs and message boxes end at once, what it saved stays, and it exits with 0.
#include "platform/dialog/QtApplication.h"
#include "platform/dialog/QtMessageBox.h"
#include "platform/kernel/TerminationSignals.h"
#include "platform/mfc/AfxResources.h"
#include "registration/CRegApp.h"
#include "registration/app/RegResources.h"
#include "registration/pages/WizardPages.h"

int main(int argc, char** argv) {
    // Before Qt starts any thread, so that every thread leaves the signals to the watcher.
    HandleTerminationSignals([] { QtApplication::quit(0); });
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
