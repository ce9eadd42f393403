#include "registration/app/RegResources.h"

namespace {

constexpr DWORD pageStyle =
    DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD child = WS_CHILD | WS_VISIBLE;
constexpr DWORD field = child | WS_TABSTOP;
constexpr DWORD list = field | CBS_DROPDOWNLIST;
constexpr DWORD sortedList = list | CBS_SORT;
constexpr DWORD defaultButton = field | BS_DEFPUSHBUTTON;
constexpr DWORD etched = child | SS_ETCHEDHORZ;

using Kind = DialogControlKind;

DialogTemplate page(int width, int height, std::vector<DialogControl> controls) {
    return DialogTemplate{"", pageStyle, 8,      "MS Sans Serif",    0,
                          0,  width,     height, std::move(controls)};
}

DialogTemplate aboutBox() {
    return page(
        200, 70,
        {{Kind::Static, 1600, "Zentrivo Product Registration", child, 10, 10, 180, 10},
         {Kind::Static, 1601, "RGX 2.0, for the Zentrivo quiz game.", child, 10, 22, 180, 10},
         {Kind::Static, 1602, "Korvath Learning Software", child, 10, 34, 180, 10},
         {Kind::PushButton, IDOK, "OK", defaultButton, 140, 50, 50, 14}});
}

DialogTemplate splash() {
    return page(300, 200, {});
}

// The name row's prefix and suffix: drop-down lists, or (Japanese) edits.
DialogTemplate contactPage(bool freeTextTitles) {
    const Kind titles = freeTextTitles ? Kind::Edit : Kind::ComboBox;
    const DWORD titleStyle = freeTextTitles ? field : list;
    return page(
        330, 272,
        {{Kind::Static, 1057, "Prefix", child, 10, 36, 40, 9},
         {titles, 1042, "", titleStyle, 10, 46, 40, 12},
         {Kind::Static, 1058, "First Name", child, 55, 36, 90, 9},
         {Kind::Edit, 1009, "", field, 55, 46, 90, 12},
         {Kind::Static, 1056, "Initial", child, 150, 36, 25, 9},
         {Kind::Edit, 1008, "", field, 150, 46, 20, 12},
         {Kind::Static, 1063, "Last Name", child, 175, 36, 90, 9},
         {Kind::Edit, 1010, "", field, 175, 46, 90, 12},
         {Kind::Static, 1059, "Suffix", child, 270, 36, 50, 9},
         {titles, 1041, "", titleStyle, 270, 46, 50, 12},
         {Kind::Static, 1061, "Job Title", child, 10, 62, 150, 9},
         {Kind::Edit, 1020, "", field, 10, 72, 150, 12},
         {Kind::Static, 1062, "Company", child, 170, 62, 150, 9},
         {Kind::Edit, 1019, "", field, 170, 72, 150, 12},
         {Kind::Static, 1069, "P.O. Box Number/Apt/Suite", child, 10, 88, 150, 9},
         {Kind::Edit, 1018, "", field, 10, 98, 150, 12},
         {Kind::Static, 1064, "Street Address", child, 170, 88, 150, 9},
         {Kind::Edit, 1017, "", field, 170, 98, 150, 12},
         {Kind::Static, 1065, "City", child, 10, 114, 100, 9},
         {Kind::Edit, 1016, "", field, 10, 124, 100, 12},
         {Kind::Static, 1066, "State/Prov.", child, 115, 114, 100, 9},
         {Kind::ComboBox, 1150, "", sortedList, 115, 124, 100, 12},
         {Kind::Static, 1067, "Zip/Postal Code", child, 220, 114, 100, 9},
         {Kind::Edit, 1014, "", field, 220, 124, 60, 12},
         {Kind::Static, 1068, "Country", child, 10, 140, 110, 9},
         {Kind::ComboBox, 1043, "", sortedList, 10, 150, 110, 12},
         {Kind::Static, 1074, "Phone", child, 125, 140, 90, 9},
         {Kind::Edit, 1013, "", field, 125, 150, 90, 12},
         {Kind::Static, 1075, "Ext.", child, 220, 140, 30, 9},
         {Kind::Edit, 1012, "", field, 220, 150, 30, 12},
         {Kind::Static, 1076, "E-Mail Address", child, 10, 166, 200, 9},
         {Kind::Edit, 1011, "", field, 10, 176, 200, 12},
         {Kind::CheckBox, 1164,
          "The data above may be used for marketing purposes as described in \"Your Privacy.\"",
          field, 10, 192, 310, 10},
         {Kind::CheckBox, 1045,
          "I would prefer future correspondence in French (Canadian residents only). ", field, 10,
          204, 310, 10},
         {Kind::PushButton, 1149, "Your &Privacy...", field, 10, 222, 60, 14},
         {Kind::PushButton, 1007, "<&Back", field | WS_DISABLED, 150, 222, 50, 14},
         {Kind::PushButton, 1026, "&Next>", defaultButton, 205, 222, 50, 14},
         {Kind::PushButton, 1048, "E&xit", field, 270, 222, 50, 14},
         {Kind::Static, 1095, "Contact Information", child, 10, 8, 200, 10},
         {Kind::Static, 1096, "  Please complete or verify if already completed. ", child, 10, 19,
          250, 9},
         {Kind::Static, 1142, "", etched, 10, 216, 310, 2}});
}

DialogTemplate surveyPage() {
    return page(
        330, 282,
        {{Kind::Static, 1097, "Additional Information", child, 10, 8, 200, 10},
         {Kind::Static, 1152, "  Please complete or verify if already completed. ", child, 10, 19,
          250, 9},
         {Kind::Static, 1143, "Providing this information helps us better serve you in the future.",
          child, 10, 32, 190, 18},
         {Kind::Static, 1203, "Where do you plan to use this product?", child, 10, 54, 190, 9},
         {Kind::RadioButton, 1200, "Home", field, 10, 64, 50, 10},
         {Kind::RadioButton, 1201, "Business", child, 65, 64, 50, 10},
         {Kind::RadioButton, 1202, "Home/Business", child, 120, 64, 70, 10},
         {Kind::Static, 1112, "", child, 10, 78, 190, 18},
         {Kind::ComboBox, 1028, "", sortedList, 10, 97, 190, 12},
         {Kind::Static, 1080, "", child, 10, 113, 190, 18},
         {Kind::ComboBox, 1029, "", sortedList, 10, 132, 190, 12},
         {Kind::Static, 1081, "", child, 10, 148, 190, 18},
         {Kind::ComboBox, 1030, "", sortedList, 10, 167, 190, 12},
         {Kind::Static, 1098, "Come visit us!", child, 10, 184, 200, 10},
         {Kind::Static, 1033,
          "If you would like to visit any of the Web sites listed below, select them and they "
          "will be added to your Internet browser's Bookmarks folder.",
          child, 10, 195, 310, 18},
         {Kind::CheckBox, 1021, "", field, 10, 214, 150, 10},
         {Kind::CheckBox, 1005, "", field, 170, 214, 150, 10},
         {Kind::CheckBox, 1004, "", field, 10, 225, 150, 10},
         {Kind::Static, 1144, "", etched, 10, 238, 310, 2},
         {Kind::PushButton, 1006, "< &Back", field, 150, 243, 50, 14},
         {Kind::PushButton, 1002, "&Submit", defaultButton, 205, 243, 50, 14},
         {Kind::PushButton, 1141, "E&xit", field, 270, 243, 50, 14}});
}

DialogTemplate thankYou() {
    return page(
        220, 72,
        {{Kind::Static, 1099, "Thank you", child, 10, 10, 200, 10},
         {Kind::Static, 1039, "Thank you for taking the time to register!", child, 10, 26, 200, 10},
         {Kind::PushButton, 1157, "E&xit", defaultButton, 160, 50, 50, 14}});
}

DialogTemplate exitConfirmation() {
    return page(
        240, 78,
        {{Kind::Static, 1049,
          "You have chosen to exit without registering.  Are you sure you want to exit?", child, 10,
          10, 220, 20},
         {Kind::CheckBox, 1148, "Prompt me to register in the future.", field, 10, 36, 220, 10},
         {Kind::PushButton, 1158, "&Yes", field, 125, 56, 50, 14},
         {Kind::PushButton, 1159, "&No", defaultButton, 180, 56, 50, 14}});
}

DialogTemplate connectError() {
    return page(
        280, 130,
        {{Kind::Static, 1050, "", child, 10, 8, 260, 28},
         {Kind::Static, 1094,
          "A connection could not be made to the Internet.  Please select one of the following "
          "options:",
          child, 10, 40, 260, 18},
         {Kind::RadioButton, 1051, "Prompt me to register in the future", field, 20, 62, 250, 10},
         {Kind::RadioButton, 1163, "Submit now (ensure that your Internet connection is active)",
          child, 20, 74, 250, 10},
         {Kind::RadioButton, 1052, "Print and register by mail", child, 20, 86, 250, 10},
         {Kind::PushButton, 1155, "OK", defaultButton, 165, 108, 50, 14},
         {Kind::PushButton, 1156, "Cancel", field, 220, 108, 50, 14}});
}

DialogTemplate printAbort() {
    return page(170, 52,
                {{Kind::Static, 1165, "Press cancel to stop printing.", child, 10, 10, 150, 10},
                 {Kind::PushButton, 1153, "Cancel", defaultButton, 60, 30, 50, 14}});
}

DialogTemplate phoneForm() {
    struct Row {
        int label;
        const char* text;
        int value;
    };
    const Row rows[] = {{1116, "Product name:", 1117},
                        {1060, "Product:", 1084},
                        {1076, "Email:", 1085},
                        {1077, "Email Message:", 1086},
                        {1113, "Primary reason for purchasing product:", 1087},
                        {1080, "Industry:", 1088},
                        {1081, "Number of Employees:", 1089},
                        {1070, "O/S:", 1090},
                        {1071, "O/S Version:", 1091},
                        {1072, "Installation Location:", 1092},
                        {1073, "Benefits:", 1093},
                        {1118, "Client Number:", 1120},
                        {1119, "RGX Version:", 1121}};
    std::vector<DialogControl> controls{{Kind::Static, 1054, "", child, 10, 8, 320, 48}};
    int y = 60;
    for (const Row& row : rows) {
        controls.push_back({Kind::Static, row.label, row.text, child, 10, y, 130, 9});
        controls.push_back({Kind::Static, row.value, "", child, 145, y, 185, 9});
        y += 11;
    }
    controls.push_back({Kind::PushButton, 1055, "&Next>", defaultButton, 280, y + 4, 50, 14});
    return page(340, y + 24, std::move(controls));
}

DialogTemplate phoneExit() {
    return page(
        270, 80,
        {{Kind::Static, 1147,
          "You have chosen to exit the program.  If you have not done so, please take a moment "
          "and contact the Korvath representative to register your product.  Once you exit, the "
          "information displayed will be deleted.",
          child, 10, 10, 250, 40},
         {Kind::PushButton, 1082, "<&Back", defaultButton, 155, 58, 50, 14},
         {Kind::PushButton, 1083, "&Next>", field, 210, 58, 50, 14}});
}

DialogTemplate privacy() {
    return page(330, 262,
                {{Kind::Static, 1111, "", child, 10, 10, 310, 222},
                 {Kind::PushButton, 1154, "&OK", defaultButton, 270, 240, 50, 14}});
}

} // namespace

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
