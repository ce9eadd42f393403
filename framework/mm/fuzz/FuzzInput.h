// Hands a fuzz input to a reader as a file: the resource readers read files.
#pragma once

#include "framework/af/AFErrorState.h"
#include "framework/uu/UUPath.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

class FuzzInput {
  public:
    // The folder, made once per process.
    static const UUPath& folder() {
        static UUPath path = [] {
            auto made = std::filesystem::temp_directory_path() /
                        ("zvfuzz" + std::to_string(std::random_device()()));
            std::filesystem::create_directories(made);
            return UUPath(made.string().c_str());
        }();
        return path;
    }

    // Writes the input as name in the folder; false when that fails.
    static bool put(const char* name, const uint8_t* data, size_t size) {
        AFClearError();
        std::string path = std::string(folder().text()) + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return false;
        bool ok = std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && ok;
    }
};
