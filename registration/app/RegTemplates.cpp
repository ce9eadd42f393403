/*
 * Builds the dialog templates of the wizard's pages and small dialogs in code and adds them to a
 * resource module. AddPageTemplates calls one builder per dialog, and each builder passes a size
 * and a control list to page, which supplies the shared frame style and font. Positions and sizes
 * are dialog units, so they scale with that font. The order of a control list is also the order in
 * which Tab visits the controls, so moving an entry changes keyboard use even when its coordinates
 * stay the same. Nothing is kept here between calls; each call builds fresh templates.
 */
#include "registration/app/RegResources.h"

namespace {

// DS_SETFONT says that the template carries a font size and face, so it belongs with the 8 and the
// face name that page fills in.
constexpr DWORD pageStyle =
    DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD child = WS_CHILD | WS_VISIBLE;
// For controls that Tab should stop at. Labels use plain child, and so do the later radio buttons
// of a set, which leaves one stop for the whole set.
constexpr DWORD field = child | WS_TABSTOP;
// The CBS_, BS_ and SS_ bits below share the low bits of the style word and mean something else in
// another window class, so each constant fits only its own kind of control.
constexpr DWORD list = field | CBS_DROPDOWNLIST;
// CBS_SORT puts items in alphabetical order, so a row's position is not the order in which it was
// added. Code that fills such a list must find an item by its text or item data, not by counting
// rows.
constexpr DWORD sortedList = list | CBS_SORT;
// Enter presses this button when no other push button has the focus, so a dialog should have only
// one.
constexpr DWORD defaultButton = field | BS_DEFPUSHBUTTON;
constexpr DWORD etched = child | SS_ETCHEDHORZ;

using Kind = DialogControlKind;

// Takes the list by value so that it can be moved into the template instead of being copied again.
// The two zeros are the position, which DS_CENTER overrides by centring the dialog.
DialogTemplate page(int width, int height, std::vector<DialogControl> controls) {
    return DialogTemplate{"", pageStyle, 8,      "MS Sans Serif",    0,
                          0,  width,     height, std::move(controls)};
}

// This is the one dialog here whose button uses the standard IDOK; the buttons of the others carry
// their own ids, which their dialog procedures must handle.
DialogTemplate aboutBox() {
    return page(
        200, 70,
        {{Kind::Static, IDC_ABOUT_TITLE, "Zentrivo Product Registration", child, 10, 10, 180, 10},
         {Kind::Static, IDC_ABOUT_VERSION, "RGX 2.0, for the Zentrivo quiz game.", child, 10, 22,
          180, 10},
         {Kind::Static, IDC_ABOUT_MAKER, "Korvath Learning Software", child, 10, 34, 180, 10},
         {Kind::PushButton, IDOK, "OK", defaultButton, 140, 50, 50, 14}});
}

// With no controls there is no button to end it, so closing it is left to code or to the caption's
// close box.
DialogTemplate splash() {
    return page(300, 200, {});
}

// The name row's prefix and suffix: drop-down lists, or (Japanese) edits.
DialogTemplate contactPage(bool freeTextTitles) {
    // Kind and style must change together: CBS_DROPDOWNLIST on an edit would be read as alignment
    // bits. The lists are unsorted, so prefixes and suffixes keep the order in which they are
    // added.
    const Kind titles = freeTextTitles ? Kind::Edit : Kind::ComboBox;
    const DWORD titleStyle = freeTextTitles ? field : list;
    // Rows are 26 units apart, with each field 10 below its label: labels at 36, 62, 88 and so on,
    // fields at 46, 72, 98. Back starts disabled and stays so until code enables it. The heading,
    // hint and line come last without harm to the tab order, because none of them is a tab stop.
    return page(
        330, 272,
        {{Kind::Static, IDC_PREFIX_LABEL, "Prefix", child, 10, 36, 40, 9},
         {titles, IDC_PREFIX, "", titleStyle, 10, 46, 40, 12},
         {Kind::Static, IDC_FIRST_NAME_LABEL, "First Name", child, 55, 36, 90, 9},
         {Kind::Edit, IDC_FIRST_NAME, "", field, 55, 46, 90, 12},
         {Kind::Static, IDC_INITIAL_LABEL, "Initial", child, 150, 36, 25, 9},
         {Kind::Edit, IDC_INITIAL, "", field, 150, 46, 20, 12},
         {Kind::Static, IDC_LAST_NAME_LABEL, "Last Name", child, 175, 36, 90, 9},
         {Kind::Edit, IDC_LAST_NAME, "", field, 175, 46, 90, 12},
         {Kind::Static, IDC_SUFFIX_LABEL, "Suffix", child, 270, 36, 50, 9},
         {titles, IDC_SUFFIX, "", titleStyle, 270, 46, 50, 12},
         {Kind::Static, IDC_JOB_TITLE_LABEL, "Job Title", child, 10, 62, 150, 9},
         {Kind::Edit, IDC_JOB_TITLE, "", field, 10, 72, 150, 12},
         {Kind::Static, IDC_COMPANY_LABEL, "Company", child, 170, 62, 150, 9},
         {Kind::Edit, IDC_COMPANY, "", field, 170, 72, 150, 12},
         {Kind::Static, IDC_SECOND_LINE_LABEL, "P.O. Box Number/Apt/Suite", child, 10, 88, 150, 9},
         {Kind::Edit, IDC_SECOND_LINE, "", field, 10, 98, 150, 12},
         {Kind::Static, IDC_STREET_LABEL, "Street Address", child, 170, 88, 150, 9},
         {Kind::Edit, IDC_STREET, "", field, 170, 98, 150, 12},
         {Kind::Static, IDC_CITY_LABEL, "City", child, 10, 114, 100, 9},
         {Kind::Edit, IDC_CITY, "", field, 10, 124, 100, 12},
         {Kind::Static, IDC_STATE_LABEL, "State/Prov.", child, 115, 114, 100, 9},
         {Kind::ComboBox, IDC_STATE, "", sortedList, 115, 124, 100, 12},
         {Kind::Static, IDC_POSTAL_CODE_LABEL, "Zip/Postal Code", child, 220, 114, 100, 9},
         {Kind::Edit, IDC_POSTAL_CODE, "", field, 220, 124, 60, 12},
         {Kind::Static, IDC_COUNTRY_LABEL, "Country", child, 10, 140, 110, 9},
         {Kind::ComboBox, IDC_COUNTRY, "", sortedList, 10, 150, 110, 12},
         {Kind::Static, IDC_PHONE_LABEL, "Phone", child, 125, 140, 90, 9},
         {Kind::Edit, IDC_PHONE, "", field, 125, 150, 90, 12},
         {Kind::Static, IDC_EXTENSION_LABEL, "Ext.", child, 220, 140, 30, 9},
         {Kind::Edit, IDC_EXTENSION, "", field, 220, 150, 30, 12},
         {Kind::Static, IDC_EMAIL_LABEL, "E-Mail Address", child, 10, 166, 200, 9},
         {Kind::Edit, IDC_EMAIL, "", field, 10, 176, 200, 12},
         {Kind::CheckBox, IDC_CONTACT_PERMISSION,
          "The data above may be used for marketing purposes as described in \"Your Privacy.\"",
          field, 10, 192, 310, 10},
         {Kind::CheckBox, IDC_FRENCH_MAIL,
          "I would prefer future correspondence in French (Canadian residents only). ", field, 10,
          204, 310, 10},
         {Kind::PushButton, IDC_PRIVACY, "Your &Privacy...", field, 10, 222, 60, 14},
         {Kind::PushButton, IDC_CONTACT_BACK, "<&Back", field | WS_DISABLED, 150, 222, 50, 14},
         {Kind::PushButton, IDC_CONTACT_NEXT, "&Next>", defaultButton, 205, 222, 50, 14},
         {Kind::PushButton, IDC_CONTACT_EXIT, "E&xit", field, 270, 222, 50, 14},
         {Kind::Static, IDC_CONTACT_HEADING, "Contact Information", child, 10, 8, 200, 10},
         {Kind::Static, IDC_CONTACT_HINT, "  Please complete or verify if already completed. ",
          child, 10, 19, 250, 9},
         {Kind::Static, IDC_CONTACT_LINE, "", etched, 10, 216, 310, 2}});
}

// Each survey question takes 35 units: the first label spans 78 to 96, its list starts at 97 and
// the next label at 113. The labels are 18 high to leave room for two lines. A fourth question
// would start at 183 and run into the heading at 184, so everything below would have to move down,
// and the page height with it.
DialogTemplate surveyPage() {
    return page(
        330, 282,
        {{Kind::Static, IDC_SURVEY_HEADING, "Additional Information", child, 10, 8, 200, 10},
         {Kind::Static, IDC_SURVEY_HINT, "  Please complete or verify if already completed. ",
          child, 10, 19, 250, 9},
         {Kind::Static, IDC_SURVEY_INTRO,
          "Providing this information helps us better serve you in the future.", child, 10, 32, 190,
          18},
         {Kind::Static, IDC_USE_QUESTION, "Where do you plan to use this product?", child, 10, 54,
          190, 9},
         {Kind::RadioButton, IDC_USE_HOME, "Home", field, 10, 64, 50, 10},
         {Kind::RadioButton, IDC_USE_BUSINESS, "Business", child, 65, 64, 50, 10},
         {Kind::RadioButton, IDC_USE_HOME_BUSINESS, "Home/Business", child, 120, 64, 70, 10},
         {Kind::Static, IDC_QUESTION1_LABEL, "", child, 10, 78, 190, 18},
         {Kind::ComboBox, IDC_QUESTION1, "", sortedList, 10, 97, 190, 12},
         {Kind::Static, IDC_QUESTION2_LABEL, "", child, 10, 113, 190, 18},
         {Kind::ComboBox, IDC_QUESTION2, "", sortedList, 10, 132, 190, 12},
         {Kind::Static, IDC_QUESTION3_LABEL, "", child, 10, 148, 190, 18},
         {Kind::ComboBox, IDC_QUESTION3, "", sortedList, 10, 167, 190, 12},
         {Kind::Static, IDC_VISIT_HEADING, "Come visit us!", child, 10, 184, 200, 10},
         {Kind::Static, IDC_VISIT_HINT,
          "If you would like to visit any of the Web sites listed below, select them and they "
          "will be added to your Internet browser's Bookmarks folder.",
          child, 10, 195, 310, 18},
         {Kind::CheckBox, IDC_WEB_SITE1, "", field, 10, 214, 150, 10},
         {Kind::CheckBox, IDC_WEB_SITE2, "", field, 170, 214, 150, 10},
         {Kind::CheckBox, IDC_WEB_SITE3, "", field, 10, 225, 150, 10},
         {Kind::Static, IDC_SURVEY_LINE, "", etched, 10, 238, 310, 2},
         {Kind::PushButton, IDC_SURVEY_BACK, "< &Back", field, 150, 243, 50, 14},
         {Kind::PushButton, IDC_SUBMIT, "&Submit", defaultButton, 205, 243, 50, 14},
         {Kind::PushButton, IDC_SURVEY_EXIT, "E&xit", field, 270, 243, 50, 14}});
}

// The only button is also the default, so Enter closes the dialog as a click does.
DialogTemplate thankYou() {
    return page(220, 72,
                {{Kind::Static, IDC_THANK_YOU_HEADING, "Thank you", child, 10, 10, 200, 10},
                 {Kind::Static, IDC_THANK_YOU_TEXT, "Thank you for taking the time to register!",
                  child, 10, 26, 200, 10},
                 {Kind::PushButton, IDC_THANK_YOU_EXIT, "E&xit", defaultButton, 160, 50, 50, 14}});
}

// No is the default, so a stray Enter keeps the buyer in the wizard; leaving takes a deliberate
// Yes. The reminder box is separate from both buttons, so its state has to be read before the
// dialog is destroyed.
DialogTemplate exitConfirmation() {
    return page(240, 78,
                {{Kind::Static, IDC_EXIT_QUESTION,
                  "You have chosen to exit without registering.  Are you sure you want to exit?",
                  child, 10, 10, 220, 20},
                 {Kind::CheckBox, IDC_REMIND_LATER, "Prompt me to register in the future.", field,
                  10, 36, 220, 10},
                 {Kind::PushButton, IDC_EXIT_LEAVE, "&Yes", field, 125, 56, 50, 14},
                 {Kind::PushButton, IDC_EXIT_STAY, "&No", defaultButton, 180, 56, 50, 14}});
}

// A template cannot mark a radio button as chosen, so the initial choice has to be set by code
// once the dialog exists. Escape arrives as IDCANCEL, not as this Cancel button's id.
DialogTemplate connectError() {
    return page(
        280, 130,
        {{Kind::Static, IDC_CONNECT_ERROR_TEXT, "", child, 10, 8, 260, 28},
         {Kind::Static, IDC_CONNECT_ERROR_HINT,
          "A connection could not be made to the Internet.  Please select one of the following "
          "options:",
          child, 10, 40, 260, 18},
         {Kind::RadioButton, IDC_PROMPT_LATER, "Prompt me to register in the future", field, 20, 62,
          250, 10},
         {Kind::RadioButton, IDC_SUBMIT_NOW,
          "Submit now (ensure that your Internet connection is active)", child, 20, 74, 250, 10},
         {Kind::RadioButton, IDC_PRINT_AND_MAIL, "Print and register by mail", child, 20, 86, 250,
          10},
         {Kind::PushButton, IDC_CONNECT_ERROR_OK, "OK", defaultButton, 165, 108, 50, 14},
         {Kind::PushButton, IDC_CONNECT_ERROR_CANCEL, "Cancel", field, 220, 108, 50, 14}});
}

// Cancel is the default and the only control that takes the focus, so Enter stops the printing
// too.
DialogTemplate printAbort() {
    return page(
        170, 52,
        {{Kind::Static, IDC_PRINT_ABORT_TEXT, "Press cancel to stop printing.", child, 10, 10, 150,
          10},
         {Kind::PushButton, IDC_PRINT_ABORT_CANCEL, "Cancel", defaultButton, 60, 30, 50, 14}});
}

// Lays the form out from a table, one line per row, so that the button's position and the page's
// height follow from the number of rows.
DialogTemplate phoneForm() {
    struct Row {
        int label;
        const char* text;
        int value;
    };
    // Table order is the order on screen. Label ids may repeat those of other pages, because a
    // control id has to be unique only within its own dialog.
    const Row rows[] = {
        {IDC_PHONE_FORM_PRODUCT_NAME_LABEL, "Product name:", IDC_PHONE_FORM_PRODUCT_NAME},
        {IDC_PHONE_FORM_PRODUCTS_LABEL, "Product:", IDC_PHONE_FORM_PRODUCTS},
        {IDC_PHONE_FORM_EMAIL_LABEL, "Email:", IDC_PHONE_FORM_EMAIL},
        {IDC_PHONE_FORM_EMAIL_MESSAGE_LABEL, "Email Message:", IDC_PHONE_FORM_EMAIL_MESSAGE},
        {IDC_PHONE_FORM_REASON_LABEL,
         "Primary reason for purchasing product:", IDC_PHONE_FORM_REASON},
        {IDC_PHONE_FORM_INDUSTRY_LABEL, "Industry:", IDC_PHONE_FORM_INDUSTRY},
        {IDC_PHONE_FORM_EMPLOYEES_LABEL, "Number of Employees:", IDC_PHONE_FORM_EMPLOYEES},
        {IDC_PHONE_FORM_OS_LABEL, "O/S:", IDC_PHONE_FORM_OS},
        {IDC_PHONE_FORM_OS_VERSION_LABEL, "O/S Version:", IDC_PHONE_FORM_OS_VERSION},
        {IDC_PHONE_FORM_LOCATION_LABEL, "Installation Location:", IDC_PHONE_FORM_LOCATION},
        {IDC_PHONE_FORM_BENEFITS_LABEL, "Benefits:", IDC_PHONE_FORM_BENEFITS},
        {IDC_PHONE_FORM_CLIENT_NUMBER_LABEL, "Client Number:", IDC_PHONE_FORM_CLIENT_NUMBER},
        {IDC_PHONE_FORM_VERSION_LABEL, "RGX Version:", IDC_PHONE_FORM_VERSION}};
    std::vector<DialogControl> controls{
        {Kind::Static, IDC_PHONE_FORM_MESSAGE, "", child, 10, 8, 320, 48}};
    // The message above ends at 56 (8 + 48), so the first row starts 4 units below it.
    int y = 60;
    for (const Row& row : rows) {
        // Labels span 10 to 140 and values 145 to 330; a longer label text would need both columns
        // changed.
        controls.push_back({Kind::Static, row.label, row.text, child, 10, y, 130, 9});
        controls.push_back({Kind::Static, row.value, "", child, 145, y, 185, 9});
        // Text is 9 high, which leaves 2 units between rows.
        y += 11;
    }
    // After the 13 rows y is 60 + 13 * 11 = 203, so the button lies at 207 to 221.
    controls.push_back(
        {Kind::PushButton, IDC_PHONE_FORM_NEXT, "&Next>", defaultButton, 280, y + 4, 50, 14});
    // With y at 203 the height is 227, which leaves 6 units under the button. One more row would
    // make it 238 with no other change.
    return page(340, y + 24, std::move(controls));
}

// Back is the default, so Enter returns to the form rather than going on to the exit, after which
// the text says the information is gone.
DialogTemplate phoneExit() {
    return page(
        270, 80,
        {{Kind::Static, IDC_PHONE_EXIT_TEXT,
          "You have chosen to exit the program.  If you have not done so, please take a moment "
          "and contact the Korvath representative to register your product.  Once you exit, the "
          "information displayed will be deleted.",
          child, 10, 10, 250, 40},
         {Kind::PushButton, IDC_PHONE_EXIT_BACK, "<&Back", defaultButton, 155, 58, 50, 14},
         {Kind::PushButton, IDC_PHONE_EXIT_NEXT, "&Next>", field, 210, 58, 50, 14}});
}

// The text area ends at 232 and the button starts at 240. The static does not scroll, so text
// longer than 222 units is cut off unless both this height and the page's grow.
DialogTemplate privacy() {
    return page(330, 262,
                {{Kind::Static, IDC_PRIVACY_TEXT, "", child, 10, 10, 310, 222},
                 {Kind::PushButton, IDC_PRIVACY_OK, "&OK", defaultButton, 270, 240, 50, 14}});
}

} // namespace

// freeTextTitles affects the contact page alone. The connection-type and wait dialogs are not
// among these, so a module filled only through this function lacks them. A new dialog needs both a
// builder above and a line here, or it cannot be found by its id.
void AddPageTemplates(ResourceModule& module, bool freeTextTitles) {
    module.addDialog(IDD_ABOUT, aboutBox());
    module.addDialog(IDD_SPLASH, splash());
    module.addDialog(IDD_CONTACT, contactPage(freeTextTitles));
    module.addDialog(IDD_SURVEY, surveyPage());
    module.addDialog(IDD_THANK_YOU, thankYou());
    module.addDialog(IDD_EXIT_CONFIRMATION, exitConfirmation());
    module.addDialog(IDD_CONNECT_ERROR, connectError());
    module.addDialog(IDD_PRINT_ABORT, printAbort());
    module.addDialog(IDD_PHONE_FORM, phoneForm());
    module.addDialog(IDD_PHONE_EXIT, phoneExit());
    module.addDialog(IDD_PRIVACY, privacy());
}
