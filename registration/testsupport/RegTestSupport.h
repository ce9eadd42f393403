// What the wizard's tests share: scripted message boxes, a private HOME and
// configuration folder per test, and the profiles set to a language.
#pragma once

#include "platform/kernel/MessageBoxHook.h"
#include "platform/mfc/AfxResources.h"
#include "registration/app/RegResources.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// Answers message boxes from a list (then with the default button) and
// remembers what they showed.
class ScriptedBoxes : public MessageBoxHook {
  public:
    struct Box {
        std::string text, caption;
        UINT type;
    };
    explicit ScriptedBoxes(std::vector<int> answers = {}) : answers_(std::move(answers)) {
        previous_ = MessageBoxHook::install(this);
    }
    ~ScriptedBoxes() override { MessageBoxHook::install(previous_); }
    int show(HWND, const char* text, const char* caption, UINT type) override {
        shown.push_back({text ? text : "", caption ? caption : "", type});
        if (next_ < answers_.size())
            return answers_[next_++];
        return MessageBoxHook::defaultButton(type);
    }
    std::vector<Box> shown;

  private:
    std::vector<int> answers_;
    std::size_t next_ = 0;
    MessageBoxHook* previous_;
};

// A temporary folder as HOME, XDG_CONFIG_HOME (config/) and ZENTRIVO_CONFIG
// (settings/), each put back afterwards; the wizard's own resources current.
class RegSandbox {
  public:
    RegSandbox() {
        path_ = fs::temp_directory_path() /
                ("reg-test-" + std::to_string(::getpid()) + "-" + std::to_string(count()++));
        fs::remove_all(path_);
        fs::create_directories(path_ / "config");
        fs::create_directories(path_ / "settings");
        set("HOME", path_.string());
        set("XDG_CONFIG_HOME", (path_ / "config").string());
        set("ZENTRIVO_CONFIG", (path_ / "settings").string());
        AfxSetResourceHandle(RegOwnResources().instance());
    }
    ~RegSandbox() {
        for (auto& [name, value] : saved_) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

  private:
    static int& count() {
        static int made = 0;
        return made;
    }
    void set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? old : "");
        setenv(name.c_str(), value.c_str(), 1);
    }
    fs::path path_;
    std::vector<std::pair<std::string, std::string>> saved_;
};
