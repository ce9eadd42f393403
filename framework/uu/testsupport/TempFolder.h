// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include "framework/uu/UUPath.h"

#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "uutestXXXXXX").string();
        root_ = mkdtemp(pattern.data());
        path_.set(root_.c_str());
    }
    ~TempFolder() { std::filesystem::remove_all(root_); }

    // The folder as a UUPath, ending with "/".
    const UUPath& path() const { return path_; }
    std::string file(const std::string& relative) const { return root_ + "/" + relative; }
    void makeFolder(const std::string& relative) const {
        std::filesystem::create_directories(file(relative));
    }
    void write(const std::string& relative, const std::string& bytes) const {
        std::ofstream(file(relative), std::ios::binary) << bytes;
    }
    UUPath folder(const std::string& relative) const {
        return UUPath((file(relative) + "/").c_str());
    }

  private:
    std::string root_;
    UUPath path_;
};
