/*
 * Joins fixed parts under Software into the registry path the launcher opens.
 */
#include "launcher/InstallKey.h"

#include <cstdio>

std::string InstallKeyName() {
    char name[256];
    std::snprintf(name, sizeof name, "Software\\%s\\%s\\%s\\%s", "Korvath and Zentrivo", "Zentrivo",
                  "Zedaz 2", "1.0");
    return name;
}
