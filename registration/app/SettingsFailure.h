// What the settings store gave as the reason a hive could not be written, or
// the settings folder used, in the wizard's language: fixed texts of its own
// by cause, naming the file or folder they are about, in the program's code
// page. Any thread.
#pragma once

#include "platform/kernel/RegistryStore.h"
#include "platform/mfc/CString.h"

// The hive, with "(a link to <file>)" when it is one, followed by the colon
// that leads to the reason.
CString SettingsPlaceText(const RegistryStore::Failure& failure);
// The reason, as a sentence.
CString SettingsReasonText(const RegistryStore::Failure& failure);
