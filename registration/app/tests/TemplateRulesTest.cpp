/*
 * Checks CheckTemplate from both sides: the built-in dialog templates must give no complaints, and
 * a deliberately damaged copy must give exactly the expected ones.
 */
#include "registration/app/TemplateRules.h"
#include "registration/app/RegResources.h"

#include <gtest/gtest.h>

TEST(TemplateRules, TheOwnTemplatesHaveEveryNamedControl) {
    for (int id : CheckedTemplates()) {
        const DialogTemplate* dialog =
            RegOwnResources().dialog(MAKEINTRESOURCEA(static_cast<WORD>(id)));
        ASSERT_NE(dialog, nullptr) << id;
        // The streamed text is evaluated only on failure, when the list has a first element to
        // index.
        EXPECT_TRUE(CheckTemplate(id, *dialog).empty())
            << id << ": " << CheckTemplate(id, *dialog)[0];
    }
}

TEST(TemplateRules, AMissingOrChangedControlIsReported) {
    DialogTemplate contact = *RegOwnResources().dialog(MAKEINTRESOURCEA(IDD_CONTACT));
    for (DialogControl& control : contact.controls) {
        if (control.id == IDC_COUNTRY)
            control.kind = DialogControlKind::Edit; // the country list
        if (control.id == IDC_PREFIX)
            control.kind = DialogControlKind::Edit; // the Japanese layout's prefix
    }
    std::erase_if(contact.controls,
                  [](const DialogControl& c) { return c.id == IDC_CONTACT_NEXT; });
    // Two ids were turned into edits but one complaint about kind is expected, so an edit is
    // accepted for the other.
    EXPECT_EQ(
        CheckTemplate(IDD_CONTACT, contact),
        (std::vector<std::string>{"control 1043 is of another kind", "control 1026 is missing"}));
}
