// What the wizard's end-to-end tests share: a private home and settings
// folder, the wizard's pages installed, the options put back afterwards and
// what a run keeps in memory forgotten. Main thread only.
#pragma once

#include "registration/pages/tests/WizardScript.h"
#include "registration/testsupport/RegTestSupport.h"

#include "registration/app/RegOptions.h"
#include "registration/app/RegResources.h"
#include "registration/pages/WizardPages.h"
#include "registration/posting/CSysInfoRecord.h"
#include "registration/profiles/CRegDataFile.h"
#include "registration/record/CRegRecord.h"
#include "registration/record/CSurveyRecord.h"

#include <gtest/gtest.h>

class WizardFixture : public ::testing::Test {
  protected:
    WizardFixture() : saved_(GetRegOptions()) {}
    ~WizardFixture() override {
        GetRegOptions() = saved_;
        ForgetTheRun();
    }
    // What one run of the program keeps only in memory is gone.
    static void ForgetTheRun() {
        ReleaseRegRecord();
        ReleaseSurveyRecord();
        ReleaseSysInfoRecord();
        ReleaseRegDataFile();
    }
    // Leaves the page through Exit and the exit dialog's Yes, no reminder.
    static void exitFrom(WizardScript& script, int page) {
        script
            .on(page,
                [page](HWND dialog) {
                    click(dialog, page == IDC_CONTACT_NEXT ? IDC_CONTACT_EXIT : IDC_SURVEY_EXIT);
                })
            .on(IDC_EXIT_LEAVE, [](HWND exit) {
                CheckDlgButton(exit, IDC_REMIND_LATER, BST_UNCHECKED);
                click(exit, IDC_EXIT_LEAVE);
            });
    }

    RegSandbox sandbox_;
    WizardPages pages_;
    RegOptions saved_;
};
