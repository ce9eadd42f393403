// The wizard's own resources, compiled in (its English string table, its
// picture and its dialog templates), and the ids of its
// dialogs, pictures and controls. The module is made on first use on the
// user-interface thread and lives until the process ends.
#pragma once

#include "platform/dialog/ResourceModule.h"

constexpr WORD IDB_WIZARD = 1135;
constexpr WORD IDD_CONNECTION_TYPE = 1267;
constexpr WORD IDD_WAIT = 1131;
constexpr WORD IDD_ABOUT = 1122;
constexpr WORD IDD_SPLASH = 1124;
constexpr WORD IDD_CONTACT = 1125;
constexpr WORD IDD_SURVEY = 1126;
constexpr WORD IDD_THANK_YOU = 1127;
constexpr WORD IDD_EXIT_CONFIRMATION = 1128;
constexpr WORD IDD_CONNECT_ERROR = 1129;
constexpr WORD IDD_PRINT_ABORT = 1130;
constexpr WORD IDD_PHONE_FORM = 1132;
constexpr WORD IDD_PHONE_EXIT = 1133;
constexpr WORD IDD_PRIVACY = 1134;
// The pages' pictures and the window icon.
constexpr WORD IDB_HOME_BUSINESS = 1136;
constexpr WORD IDB_BANNER = 1137;
constexpr WORD IDI_WIZARD = 1138;
constexpr WORD IDB_SCHOOL = 1500;

// The controls of the dialogs, by dialog; a label is named for the field it labels. The
// phone form's labels of its e-mail, industry and employee rows share their numbers with
// labels of the contact and survey pages.

// The about box.
constexpr int IDC_ABOUT_TITLE = 1600;
constexpr int IDC_ABOUT_VERSION = 1601;
constexpr int IDC_ABOUT_MAKER = 1602;

// The contact page: the fields, their labels, the buttons and the heading.
constexpr int IDC_PREFIX = 1042;
constexpr int IDC_FIRST_NAME = 1009;
constexpr int IDC_INITIAL = 1008;
constexpr int IDC_LAST_NAME = 1010;
constexpr int IDC_SUFFIX = 1041;
constexpr int IDC_JOB_TITLE = 1020;
constexpr int IDC_COMPANY = 1019;
constexpr int IDC_SECOND_LINE = 1018; // P.O. box, apartment or suite
constexpr int IDC_STREET = 1017;
constexpr int IDC_CITY = 1016;
constexpr int IDC_STATE = 1150;
constexpr int IDC_POSTAL_CODE = 1014;
constexpr int IDC_COUNTRY = 1043;
constexpr int IDC_PHONE = 1013;
constexpr int IDC_EXTENSION = 1012;
constexpr int IDC_EMAIL = 1011;
constexpr int IDC_CONTACT_PERMISSION = 1164;
constexpr int IDC_FRENCH_MAIL = 1045;
constexpr int IDC_PREFIX_LABEL = 1057;
constexpr int IDC_FIRST_NAME_LABEL = 1058;
constexpr int IDC_INITIAL_LABEL = 1056;
constexpr int IDC_LAST_NAME_LABEL = 1063;
constexpr int IDC_SUFFIX_LABEL = 1059;
constexpr int IDC_JOB_TITLE_LABEL = 1061;
constexpr int IDC_COMPANY_LABEL = 1062;
constexpr int IDC_SECOND_LINE_LABEL = 1069;
constexpr int IDC_STREET_LABEL = 1064;
constexpr int IDC_CITY_LABEL = 1065;
constexpr int IDC_STATE_LABEL = 1066;
constexpr int IDC_POSTAL_CODE_LABEL = 1067;
constexpr int IDC_COUNTRY_LABEL = 1068;
constexpr int IDC_PHONE_LABEL = 1074;
constexpr int IDC_EXTENSION_LABEL = 1075;
constexpr int IDC_EMAIL_LABEL = 1076;
constexpr int IDC_PRIVACY = 1149;
constexpr int IDC_CONTACT_BACK = 1007;
constexpr int IDC_CONTACT_NEXT = 1026;
constexpr int IDC_CONTACT_EXIT = 1048;
constexpr int IDC_CONTACT_HEADING = 1095;
constexpr int IDC_CONTACT_HINT = 1096;
constexpr int IDC_CONTACT_LINE = 1142;

// The survey page: the home/business question, the three survey questions, the
// web-site offer's boxes and the buttons.
constexpr int IDC_SURVEY_HEADING = 1097;
constexpr int IDC_SURVEY_HINT = 1152;
constexpr int IDC_SURVEY_INTRO = 1143;
constexpr int IDC_USE_QUESTION = 1203;
constexpr int IDC_USE_HOME = 1200;
constexpr int IDC_USE_BUSINESS = 1201;
constexpr int IDC_USE_HOME_BUSINESS = 1202;
constexpr int IDC_QUESTION1_LABEL = 1112;
constexpr int IDC_QUESTION2_LABEL = 1080;
constexpr int IDC_QUESTION3_LABEL = 1081;
constexpr int IDC_QUESTION1 = 1028;
constexpr int IDC_QUESTION2 = 1029;
constexpr int IDC_QUESTION3 = 1030;
constexpr int IDC_VISIT_HEADING = 1098;
constexpr int IDC_VISIT_HINT = 1033;
constexpr int IDC_WEB_SITE1 = 1021;
constexpr int IDC_WEB_SITE2 = 1005;
constexpr int IDC_WEB_SITE3 = 1004;
constexpr int IDC_SURVEY_LINE = 1144;
constexpr int IDC_SURVEY_BACK = 1006;
constexpr int IDC_SUBMIT = 1002;
constexpr int IDC_SURVEY_EXIT = 1141;

// The thank-you dialog.
constexpr int IDC_THANK_YOU_HEADING = 1099;
constexpr int IDC_THANK_YOU_TEXT = 1039;
constexpr int IDC_THANK_YOU_EXIT = 1157;

// The exit confirmation: leave or stay, and whether to be reminded.
constexpr int IDC_EXIT_QUESTION = 1049;
constexpr int IDC_REMIND_LATER = 1148;
constexpr int IDC_EXIT_LEAVE = 1158;
constexpr int IDC_EXIT_STAY = 1159;

// The connection-error dialog: the failure's text and the three choices.
constexpr int IDC_CONNECT_ERROR_TEXT = 1050;
constexpr int IDC_CONNECT_ERROR_HINT = 1094;
constexpr int IDC_PROMPT_LATER = 1051;
constexpr int IDC_SUBMIT_NOW = 1163;
constexpr int IDC_PRINT_AND_MAIL = 1052;
constexpr int IDC_CONNECT_ERROR_OK = 1155;
constexpr int IDC_CONNECT_ERROR_CANCEL = 1156;

// The print-abort dialog.
constexpr int IDC_PRINT_ABORT_TEXT = 1165;
constexpr int IDC_PRINT_ABORT_CANCEL = 1153;

// The wait dialog: its text, its Cancel button, and the result the poster ends it with.
constexpr int IDC_WAIT_TEXT = 1162;
constexpr int IDC_WAIT_CANCEL = 1160;
constexpr int IDC_WAIT_DONE = 1161;

// The register-by-phone form: the message with the number to call, each row's label
// and value, and Next.
constexpr int IDC_PHONE_FORM_MESSAGE = 1054;
constexpr int IDC_PHONE_FORM_PRODUCT_NAME_LABEL = 1116;
constexpr int IDC_PHONE_FORM_PRODUCT_NAME = 1117;
constexpr int IDC_PHONE_FORM_PRODUCTS_LABEL = 1060;
constexpr int IDC_PHONE_FORM_PRODUCTS = 1084;
constexpr int IDC_PHONE_FORM_EMAIL_LABEL = IDC_EMAIL_LABEL;
constexpr int IDC_PHONE_FORM_EMAIL = 1085;
constexpr int IDC_PHONE_FORM_EMAIL_MESSAGE_LABEL = 1077;
constexpr int IDC_PHONE_FORM_EMAIL_MESSAGE = 1086;
constexpr int IDC_PHONE_FORM_REASON_LABEL = 1113;
constexpr int IDC_PHONE_FORM_REASON = 1087;
constexpr int IDC_PHONE_FORM_INDUSTRY_LABEL = IDC_QUESTION2_LABEL;
constexpr int IDC_PHONE_FORM_INDUSTRY = 1088;
constexpr int IDC_PHONE_FORM_EMPLOYEES_LABEL = IDC_QUESTION3_LABEL;
constexpr int IDC_PHONE_FORM_EMPLOYEES = 1089;
constexpr int IDC_PHONE_FORM_OS_LABEL = 1070;
constexpr int IDC_PHONE_FORM_OS = 1090;
constexpr int IDC_PHONE_FORM_OS_VERSION_LABEL = 1071;
constexpr int IDC_PHONE_FORM_OS_VERSION = 1091;
constexpr int IDC_PHONE_FORM_LOCATION_LABEL = 1072;
constexpr int IDC_PHONE_FORM_LOCATION = 1092;
constexpr int IDC_PHONE_FORM_BENEFITS_LABEL = 1073;
constexpr int IDC_PHONE_FORM_BENEFITS = 1093;
constexpr int IDC_PHONE_FORM_CLIENT_NUMBER_LABEL = 1118;
constexpr int IDC_PHONE_FORM_CLIENT_NUMBER = 1120;
constexpr int IDC_PHONE_FORM_VERSION_LABEL = 1119;
constexpr int IDC_PHONE_FORM_VERSION = 1121;
constexpr int IDC_PHONE_FORM_NEXT = 1055;

// The exit information after the phone form.
constexpr int IDC_PHONE_EXIT_TEXT = 1147;
constexpr int IDC_PHONE_EXIT_BACK = 1082;
constexpr int IDC_PHONE_EXIT_NEXT = 1083;

// The privacy statement.
constexpr int IDC_PRIVACY_TEXT = 1111;
constexpr int IDC_PRIVACY_OK = 1154;

// The connection-type dialog.
constexpr int IDC_CONNECTION_TYPE_GROUP = 1268;
constexpr int IDC_DIRECT = 1269;
constexpr int IDC_SOCKS_SERVER = 1270;
constexpr int IDC_HTTP_SERVER = 1271;
constexpr int IDC_AUTOPROXY_SERVER = 1272;
constexpr int IDC_SERVER_URL_LABEL = 1273;
constexpr int IDC_SERVER_URL = 1274;

ResourceModule& RegOwnResources();
// The templates of the about box, the splash, the two pages and the small
// dialogs; the contact page's prefix and suffix are edits when
// freeTextTitles is set (the Japanese layout), else drop-down lists.
void AddPageTemplates(ResourceModule& module, bool freeTextTitles = false);
