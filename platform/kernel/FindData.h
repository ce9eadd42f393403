// How a file's status becomes Windows attributes and a find record; shared by
// the file calls and the folder search. Any thread; owns nothing.
#pragma once

#include "platform/kernel/Files.h"

#include <string>
#include <sys/stat.h>

DWORD attributesOf(const struct stat& info, const std::string& path);
void fillFindData(const std::string& name, const struct stat& info, const std::string& path,
                  WIN32_FIND_DATAA* found);
