// The wizard's own resources, compiled in: its English string table, its
// picture (bitmap 1135) and its dialog templates. Made on first use on the
// user-interface thread; lives until the process ends.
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
// The wait dialog's Cancel button, and the result the poster ends it with.
constexpr int IDC_WAIT_CANCEL = 1160;
constexpr int IDC_WAIT_DONE = 1161;

ResourceModule& RegOwnResources();
// The templates of the about box, the splash, the two pages and the small
// dialogs; the contact page's prefix and suffix are edits when
// freeTextTitles is set (the Japanese layout), else drop-down lists.
void AddPageTemplates(ResourceModule& module, bool freeTextTitles = false);
