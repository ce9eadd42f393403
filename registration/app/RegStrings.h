// The string ids the wizard's code names, and its own string table (English,
// Windows-1252), compiled in. A language resource file carries the same ids.
#pragma once

#include "platform/kernel/StringTable.h"

#include <span>

constexpr int IDS_ABOUT = 101;
constexpr int IDS_FIRST_NAME_REQUIRED = 102;
constexpr int IDS_LAST_NAME_REQUIRED = 103;
constexpr int IDS_ADDRESS_REQUIRED = 104;
constexpr int IDS_CITY_REQUIRED = 105;
constexpr int IDS_STATE_REQUIRED = 106;
constexpr int IDS_POSTAL_CODE_REQUIRED = 107;
constexpr int IDS_COUNTRY_REQUIRED = 108;
constexpr int IDS_PHONE_REQUIRED = 109;
constexpr int IDS_COM_FAILED = 114;
constexpr int IDS_BOOKMARKS_FAILED = 123;
constexpr int IDS_PIPE_OR_BACKSLASH = 125;
constexpr int IDS_NO_PRINTER = 126;
constexpr int IDS_CONNECTION_ERROR = 127;
constexpr int IDS_REGISTRATION_URL = 129;
constexpr int IDS_DIGIT_IN_NAME = 133;
constexpr int IDS_NO_LETTER_IN_ADDRESS = 134;
constexpr int IDS_ZIP_FIVE_DIGITS = 136;
constexpr int IDS_SURVEY_CAMPAIGN = 553;
constexpr int IDS_SURVEY_SERVICE = 554;
constexpr int IDS_SURVEY_METHOD = 555;
constexpr int IDS_SURVEY_ID = 556;
constexpr int IDS_SURVEY_QUESTION_COUNT = 557;
constexpr int IDS_Q11_VALUE = 559;
constexpr int IDS_Q10_VALUE = 560;
constexpr int IDS_Q4_VALUE = 561;
constexpr int IDS_VERSION = 562;
constexpr int IDS_PRINT_JOB = 563;
constexpr int IDS_TITLE = 564;
constexpr int IDS_NETSCAPE_SETTINGS_MISSING = 567;
constexpr int IDS_CONNECTION_METHOD_UNKNOWN = 571;
constexpr int IDS_WSASTARTUP_FAILED = 572;
constexpr int IDS_DNS_FAILED = 573;
constexpr int IDS_SOCKET_FAILED = 574;
constexpr int IDS_CONNECT_FAILED = 576;
constexpr int IDS_SOCKS_FAILED = 578;
constexpr int IDS_RECEIVE_FAILED = 579;
constexpr int IDS_POST_FAILED = 580;
constexpr int IDS_TOO_MANY_REDIRECTIONS = 581;
constexpr int IDS_MAIL_TO = 582;
constexpr int IDS_PHONE_SEQUENCE = 588;
constexpr int IDS_PHONE_NUMBER_LEAD = 589;
constexpr int IDS_BAD_REDIRECTION = 593;
constexpr int IDS_PHONE_DIGITS = 601;
constexpr int IDS_POSTAL_CHARACTERS = 602;
constexpr int IDS_POSTAL_DIGITS = 603;
constexpr int IDS_PREFIX_REQUIRED = 605;
constexpr int IDS_SUFFIX_REQUIRED = 606;
constexpr int IDS_TCP_NOT_STARTED = 608;
constexpr int IDS_WINSOCK_VERSION = 609;
constexpr int IDS_SOCKET_BLOCKING = 610;
constexpr int IDS_TOO_MANY_SOCKETS = 611;
constexpr int IDS_NETWORK_DOWN = 612;
constexpr int IDS_NO_SOCKET_MEMORY = 613;
constexpr int IDS_BAD_HOST_ADDRESS = 614;
constexpr int IDS_CONNECTION_REFUSED = 615;
constexpr int IDS_NETWORK_UNREACHABLE = 616;
constexpr int IDS_TIMED_OUT = 617;
constexpr int IDS_BAD_DATA_POINTER = 618;
constexpr int IDS_SOCKETS_NOT_INITIALISED = 619;
constexpr int IDS_FAMILY_NOT_SUPPORTED = 620;
constexpr int IDS_PROTOCOL_NOT_SUPPORTED = 621;
constexpr int IDS_WRONG_PROTOCOL = 622;
constexpr int IDS_HOST_NOT_IN_FAMILY = 623;
constexpr int IDS_ADDRESS_IN_USE = 624;
constexpr int IDS_CALL_CANCELED = 625;
constexpr int IDS_SOCKET_IN_USE = 626;
constexpr int IDS_INVALID_REQUEST = 629;
constexpr int IDS_ALREADY_CONNECTED = 630;
constexpr int IDS_BAD_SOCKET_HANDLE = 631;
constexpr int IDS_CALL_WOULD_BLOCK = 632;
constexpr int IDS_DATAGRAM_FAILED = 633;
constexpr int IDS_PRIVACY_WHAT_IS_KEPT = 875;
// 876 and 878 are only in a language resource file, if anywhere.
constexpr int IDS_PRIVACY_WHAT_IS_KEPT_MORE = 876;
constexpr int IDS_PRIVACY_WHERE_IT_IS_KEPT = 877;
constexpr int IDS_PRIVACY_WHERE_IT_IS_KEPT_MORE = 878;
constexpr int IDS_PRIVACY_MARKETING = 879;
constexpr int IDS_PRIVACY_HEADING = 880;
constexpr int IDS_SYSTEM_INFO_FOUND = 928;
constexpr int IDS_MANUFACTURER_LABEL = 929;
constexpr int IDS_PRODUCT_NAME_LABEL = 930;
constexpr int IDS_SERIAL_NUMBER_LABEL = 931;
constexpr int IDS_SYSTEM_INFO_QUESTION = 932;
constexpr int IDS_CANCELED = 933;
constexpr int IDS_BAD_CHARACTER = 935;
constexpr int IDS_PRIVACY_MACHINE = 936;
constexpr int IDS_PRIVACY_ACCESS = 937;
constexpr int IDS_TRADEMARK = 938;
constexpr int IDS_EXIT_CONFIRMATION = 1049;
// Ours: the reminder could not be written.
constexpr int IDS_REMINDER_FAILED = 1050;
// Ours: the query or request line does not fit the poster's 4095 bytes.
constexpr int IDS_POST_TOO_LONG = 1051;
// Ours: a port outside 1 to 65535.
constexpr int IDS_BAD_PORT = 1052;
// Ours: the proxy answered 407.
constexpr int IDS_PROXY_AUTHENTICATION = 1053;
// Ours: the proxy answered that it could not reach the server (503).
constexpr int IDS_PROXY_UNREACHABLE = 1054;
// Ours: an error status in the server's or the proxy's own reply ("%s" its
// code and reason).
constexpr int IDS_SERVER_ANSWERED_ERROR = 1055;
constexpr int IDS_PROXY_ANSWERED_ERROR = 1056;
// Ours: which machine ("%s" its address) refused or reset the connection or
// cannot be reached.
constexpr int IDS_SERVER_REFUSED = 1057;
constexpr int IDS_PROXY_REFUSED = 1058;
constexpr int IDS_SERVER_RESET = 1059;
constexpr int IDS_PROXY_RESET = 1060;
constexpr int IDS_SERVER_HOST_UNREACHABLE = 1061;
constexpr int IDS_PROXY_HOST_UNREACHABLE = 1062;
// Ours: the browser's preference file cannot be opened or read.
constexpr int IDS_PREFS_NOT_OPENED = 1063;
constexpr int IDS_PREFS_NOT_READ = 1064;
// Ours: Submit could not save the answers; the file and the reason follow.
constexpr int IDS_ANSWERS_NOT_SAVED = 1065;
// Ours: what a proxy's own 502 or 504 said ("%s" its code and reason).
constexpr int IDS_PROXY_REPORTED = 1066;
// Ours: the proxy script ("%s" its address) could not be fetched; the cause
// follows, its server named as the registration server and proxies are, or
// its status when it answered other than 200 ("%s" its code and reason).
constexpr int IDS_SCRIPT_NOT_FETCHED = 1067;
constexpr int IDS_SCRIPT_SERVER_REFUSED = 1068;
constexpr int IDS_SCRIPT_SERVER_RESET = 1069;
constexpr int IDS_SCRIPT_SERVER_HOST_UNREACHABLE = 1070;
constexpr int IDS_SCRIPT_SERVER_ANSWERED = 1071;
// Ours: the settings folder is refused at the start; the reason follows.
constexpr int IDS_SETTINGS_REFUSED = 1080;
// Ours: the settings store's reasons, each naming ("%s") the file or folder it is
// about where it names one; the hive, before its reason ("%s"), and a hive that is
// a link ("%s" the file it names).
constexpr int IDS_SETTINGS_CHANGED_BY_OTHERS = 1081;
constexpr int IDS_SETTINGS_HELD = 1082;
constexpr int IDS_SETTINGS_NOT_A_FILE = 1083;
constexpr int IDS_SETTINGS_DENIED = 1084;
constexpr int IDS_SETTINGS_READ_ONLY = 1085;
constexpr int IDS_SETTINGS_NOT_PERMITTED = 1086;
constexpr int IDS_SETTINGS_NOT_WRITTEN = 1087;
constexpr int IDS_SETTINGS_PLACE = 1088;
constexpr int IDS_SETTINGS_LINK = 1089;
constexpr int IDS_SCHOOL_LABEL = 1501;

// First ids of the name lists: country n is IDS_COUNTRY_NAMES + n.
constexpr int IDS_COUNTRY_NAMES = 319;
constexpr int IDS_US_STATES = 187;
constexpr int IDS_CANADA_PROVINCES = 238;
constexpr int IDS_JAPAN_PREFECTURES = 881;
constexpr int IDS_BRAZIL_STATES = 1400;

std::span<const StringTableEntry> RegOwnStrings();
