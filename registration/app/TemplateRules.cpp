/*
 * Checks a dialog template against a fixed table of the controls it must contain and the kind each
 * must have. The table maps a dialog id to a list of rules, each giving one kind to a group of
 * control ids. CheckTemplate looks up the dialog, walks its rules and collects a message for each
 * control that is missing or of the wrong kind. CheckedTemplates lists the table's keys, so a
 * caller can run the check over the dialogs that have rules.
 */
#include "registration/app/TemplateRules.h"

#include "registration/app/RegResources.h"

#include <algorithm>
#include <map>

namespace {

using Kind = DialogControlKind;

// One expected kind for a group of control ids. A dialog can have several rules of the same kind:
// IDD_CONTACT has two for ComboBox, because only the prefix and suffix may also be plain edits.
struct Rule {
    std::vector<int> ids;
    Kind kind;
    bool orEdit = false; // the Japanese layout's prefix and suffix
};

// The table is built on the first call, and C++ runs that initialisation once even when several
// threads arrive together; afterwards it is only read. A control that the wizard's code starts to
// use must be added here, or CheckTemplate will not notice when a template lacks it.
const std::map<int, std::vector<Rule>>& rules() {
    static const std::map<int, std::vector<Rule>> table = {
        {IDD_CONTACT,
         {{{IDC_FIRST_NAME, IDC_INITIAL, IDC_LAST_NAME, IDC_JOB_TITLE, IDC_COMPANY, IDC_SECOND_LINE,
            IDC_STREET, IDC_CITY, IDC_POSTAL_CODE, IDC_PHONE, IDC_EXTENSION, IDC_EMAIL},
           Kind::Edit},
          {{IDC_PREFIX, IDC_SUFFIX}, Kind::ComboBox, true},
          {{IDC_STATE, IDC_COUNTRY}, Kind::ComboBox},
          {{IDC_CONTACT_PERMISSION, IDC_FRENCH_MAIL}, Kind::CheckBox},
          {{IDC_PRIVACY, IDC_CONTACT_BACK, IDC_CONTACT_NEXT, IDC_CONTACT_EXIT}, Kind::PushButton},
          {{IDC_PREFIX_LABEL, IDC_FIRST_NAME_LABEL, IDC_INITIAL_LABEL, IDC_LAST_NAME_LABEL,
            IDC_SUFFIX_LABEL, IDC_JOB_TITLE_LABEL, IDC_COMPANY_LABEL, IDC_SECOND_LINE_LABEL,
            IDC_STREET_LABEL, IDC_CITY_LABEL, IDC_STATE_LABEL, IDC_POSTAL_CODE_LABEL,
            IDC_COUNTRY_LABEL, IDC_PHONE_LABEL, IDC_EXTENSION_LABEL, IDC_EMAIL_LABEL,
            IDC_CONTACT_HEADING, IDC_CONTACT_HINT, IDC_CONTACT_LINE},
           Kind::Static}}},
        {IDD_SURVEY,
         {{{IDC_SURVEY_HEADING, IDC_SURVEY_HINT, IDC_SURVEY_INTRO, IDC_USE_QUESTION,
            IDC_QUESTION1_LABEL, IDC_QUESTION2_LABEL, IDC_QUESTION3_LABEL, IDC_VISIT_HEADING,
            IDC_VISIT_HINT, IDC_SURVEY_LINE},
           Kind::Static},
          {{IDC_USE_HOME, IDC_USE_BUSINESS, IDC_USE_HOME_BUSINESS}, Kind::RadioButton},
          {{IDC_QUESTION1, IDC_QUESTION2, IDC_QUESTION3}, Kind::ComboBox},
          {{IDC_WEB_SITE1, IDC_WEB_SITE2, IDC_WEB_SITE3}, Kind::CheckBox},
          {{IDC_SURVEY_BACK, IDC_SUBMIT, IDC_SURVEY_EXIT}, Kind::PushButton}}},
        {IDD_THANK_YOU,
         {{{IDC_THANK_YOU_HEADING, IDC_THANK_YOU_TEXT}, Kind::Static},
          {{IDC_THANK_YOU_EXIT}, Kind::PushButton}}},
        {IDD_EXIT_CONFIRMATION,
         {{{IDC_EXIT_QUESTION}, Kind::Static},
          {{IDC_REMIND_LATER}, Kind::CheckBox},
          {{IDC_EXIT_LEAVE, IDC_EXIT_STAY}, Kind::PushButton}}},
        {IDD_CONNECT_ERROR,
         {{{IDC_CONNECT_ERROR_TEXT, IDC_CONNECT_ERROR_HINT}, Kind::Static},
          {{IDC_PROMPT_LATER, IDC_SUBMIT_NOW, IDC_PRINT_AND_MAIL}, Kind::RadioButton},
          {{IDC_CONNECT_ERROR_OK, IDC_CONNECT_ERROR_CANCEL}, Kind::PushButton}}},
        {IDD_PRINT_ABORT, {{{IDC_PRINT_ABORT_CANCEL}, Kind::PushButton}}},
        {IDD_PHONE_FORM,
         {{{IDC_PHONE_FORM_MESSAGE,
            IDC_PHONE_FORM_PRODUCT_NAME_LABEL,
            IDC_PHONE_FORM_PRODUCT_NAME,
            IDC_PHONE_FORM_PRODUCTS_LABEL,
            IDC_PHONE_FORM_PRODUCTS,
            IDC_PHONE_FORM_EMAIL_LABEL,
            IDC_PHONE_FORM_EMAIL,
            IDC_PHONE_FORM_EMAIL_MESSAGE_LABEL,
            IDC_PHONE_FORM_EMAIL_MESSAGE,
            IDC_PHONE_FORM_REASON_LABEL,
            IDC_PHONE_FORM_REASON,
            IDC_PHONE_FORM_INDUSTRY_LABEL,
            IDC_PHONE_FORM_INDUSTRY,
            IDC_PHONE_FORM_EMPLOYEES_LABEL,
            IDC_PHONE_FORM_EMPLOYEES,
            IDC_PHONE_FORM_OS_LABEL,
            IDC_PHONE_FORM_OS,
            IDC_PHONE_FORM_OS_VERSION_LABEL,
            IDC_PHONE_FORM_OS_VERSION,
            IDC_PHONE_FORM_LOCATION_LABEL,
            IDC_PHONE_FORM_LOCATION,
            IDC_PHONE_FORM_BENEFITS_LABEL,
            IDC_PHONE_FORM_BENEFITS,
            IDC_PHONE_FORM_CLIENT_NUMBER_LABEL,
            IDC_PHONE_FORM_CLIENT_NUMBER,
            IDC_PHONE_FORM_VERSION_LABEL,
            IDC_PHONE_FORM_VERSION},
           Kind::Static},
          {{IDC_PHONE_FORM_NEXT}, Kind::PushButton}}},
        {IDD_PHONE_EXIT,
         {{{IDC_PHONE_EXIT_TEXT}, Kind::Static},
          {{IDC_PHONE_EXIT_BACK, IDC_PHONE_EXIT_NEXT}, Kind::PushButton}}},
        {IDD_PRIVACY, {{{IDC_PRIVACY_TEXT}, Kind::Static}, {{IDC_PRIVACY_OK}, Kind::PushButton}}},
        {IDD_ABOUT, {{{IDOK}, Kind::PushButton}}},
    };
    return table;
}

} // namespace

// Problems come in the order of the table, at most one per listed control, and the walk goes on
// after the first, so one call reports them together. Controls that the table does not list are
// ignored.
std::vector<std::string> CheckTemplate(int id, const DialogTemplate& dialog) {
    std::vector<std::string> problems;
    auto found = rules().find(id);
    if (found == rules().end())
        return problems;
    for (const Rule& rule : found->second) {
        for (int control : rule.ids) {
            // The first control with the id decides; a later one with the same id is not looked
            // at.
            auto at = std::find_if(dialog.controls.begin(), dialog.controls.end(),
                                   [&](const DialogControl& c) { return c.id == control; });
            // The test for the end must stay ahead of the branch that dereferences the iterator.
            // In that branch an Edit passes for IDC_PREFIX, whose rule sets orEdit, but is
            // reported for IDC_STATE, whose rule does not; a CheckBox is reported for both.
            if (at == dialog.controls.end())
                problems.push_back("control " + std::to_string(control) + " is missing");
            else if (at->kind != rule.kind && !(rule.orEdit && at->kind == Kind::Edit))
                problems.push_back("control " + std::to_string(control) + " is of another kind");
        }
    }
    return problems;
}

// The ids come in ascending order, since std::map keeps its keys sorted, and without duplicates.
std::vector<int> CheckedTemplates() {
    std::vector<int> ids;
    for (const auto& [id, rule] : rules())
        ids.push_back(id);
    return ids;
}
