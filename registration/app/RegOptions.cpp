/*
 * Sorts command-line words into named options and plain parameters, and hands the options out as
 * text. The parser receives one word at a time through ParseParam and stores it in the set it was
 * built with, by default the shared one from GetRegOptions. Options that are not given keep their
 * defaults, and a repeated key overwrites the earlier value.
 */
#include "registration/app/RegOptions.h"

#include "registration/app/RegLog.h"

bool RegOptions::set(const CString& key, const CString& value) {
    struct Option {
        const char* key;
        CString RegOptions::*value;
    };
    // Each key is paired with a pointer to its member, so a new option needs a row here as well as
    // a field.
    static const Option options[] = {
        {"lang", &RegOptions::lang},
        {"debug", &RegOptions::debug},
        {"connect", &RegOptions::connect},
        {"timeout", &RegOptions::timeout},
        {"splashdelay", &RegOptions::splashdelay},
        {"bios", &RegOptions::bios},
        {"thankyou", &RegOptions::thankyou},
        {"javaconnect", &RegOptions::javaconnect},
        {"registerLater", &RegOptions::registerLater},
        {"regressionTest", &RegOptions::regressionTest},
    };
    for (const Option& option : options) {
        if (key.CompareNoCase(option.key) == 0) {
            this->*option.value = value;
            return true;
        }
    }
    return false;
}

RegOptions& GetRegOptions() {
    static RegOptions options;
    return options;
}

void CRegCommandLineInfo::ParseParam(const char* param, BOOL isSwitch, BOOL) {
    CString word(param);
    if (!isSwitch) {
        options_.plainParameters.push_back(word);
        return;
    }
    // The first "=" splits the word: "Lang=FR" gives key "Lang", matched without regard to case,
    // and value "fr". "lang=" stores an empty value in place of the default.
    int equals = word.Find('=');
    if (equals >= 0) {
        CString value = word.Mid(equals + 1);
        value.MakeLower();
        if (options_.set(word.Left(equals), value))
            return;
    }
    // Reached by a switch without "=" or with an unknown key; it is logged and parsing goes on.
    RegLogLine("Unknown Parameter: " + word);
}

CString GetLangOption() {
    return GetRegOptions().lang;
}

CString GetConnectOption() {
    return GetRegOptions().connect;
}

CString GetTimeoutOption() {
    return GetRegOptions().timeout;
}

CString GetSplashDelayOption() {
    return GetRegOptions().splashdelay;
}

CString GetBiosOption() {
    return GetRegOptions().bios;
}

CString GetThankYouOption() {
    return GetRegOptions().thankyou;
}

CString GetJavaConnectOption() {
    return GetRegOptions().javaconnect;
}

CString GetRegisterLaterOption() {
    return GetRegOptions().registerLater;
}

CString GetRegressionTestOption() {
    return GetRegOptions().regressionTest;
}
