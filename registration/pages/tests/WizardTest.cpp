#include "registration/app/tests/RegTestSupport.h"
#include "registration/pages/tests/WizardScript.h"

#include "platform/kernel/Registry.h"
#include "platform/printers/PrintDialogHook.h"
#include "registration/app/RegOptions.h"
#include "registration/app/RegStrings.h"
#include "registration/pages/CSurveyPage.h"
#include "registration/pages/WizardPages.h"
#include "registration/posting/CSysInfoRecord.h"
#include "registration/posting/tests/LoopbackPeer.h"
#include "registration/posting/RegistryUtils.h"
#include "registration/record/CRegRecord.h"
#include "registration/record/CSurveyRecord.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

const std::string success = "HTTP/1.0 200 OK\r\n\r\nRESULT1=SUCCESS\r\n";
constexpr int YES = 6, NO = 7;

void setPosterSetting(const char* name, const std::string& value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Korvath\\Product Registration\\Posting",
                              0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A buyer in Springfield, Illinois, on the contact page.
void fillContactPage(HWND page) {
    choose(page, 1042, "Mr.");
    type(page, 1009, "Ada");
    type(page, 1010, "Lovelace");
    type(page, 1017, "1 Main Street");
    type(page, 1016, "Springfield");
    choose(page, 1043, "United States");
    choose(page, 1150, "Illinois");
    type(page, 1014, "62701");
    type(page, 1013, "217 555 0100");
    type(page, 1011, "ada@example.org");
}

class ScriptedPrintDialog : public PrintDialogHook {
  public:
    explicit ScriptedPrintDialog(std::vector<bool> answers) : answers_(std::move(answers)) {
        previous_ = install(this);
    }
    ~ScriptedPrintDialog() override { install(previous_); }
    bool confirm(HWND, const char*, bool) override {
        return asked < answers_.size() ? answers_[asked++] : false;
    }
    std::size_t asked = 0;

  private:
    std::vector<bool> answers_;
    PrintDialogHook* previous_;
};

class Wizard : public ::testing::Test {
  protected:
    Wizard() {
        saved_ = GetRegOptions();
        RegOptions& options = GetRegOptions();
        options.splashdelay = "60";
        options.connect = "directip";
        options.timeout = "5";
        options.regressionTest = "yes";
    }
    ~Wizard() override {
        GetRegOptions() = saved_;
        newRun();
    }
    // What one run of the program keeps only in memory is gone.
    static void newRun() {
        ReleaseRegRecord();
        ReleaseSurveyRecord();
        ReleaseSysInfoRecord();
    }
    void serveAt(const LoopbackPeer& peer) {
        setPosterSetting("DirectAddress", "127.0.0.1:" + std::to_string(peer.port()) + "/register");
    }
    std::string general(const char* name) {
        return ReadRegistryString("General", name).str();
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes_.shown)
            texts.push_back(box.text);
        return texts;
    }

    RegSandbox sandbox_;
    ScriptedBoxes boxes_;
    WizardPages pages_;
    RegOptions saved_;
};

} // namespace

TEST_F(Wizard, FreshRunFromTheSplashToTheThankYou) {
    LoopbackPeer peer([](PeerConnection& c, int) {
        c.readLine();
        c.write(success);
    });
    serveAt(peer);
    WizardScript script;
    script
        .on(SPLASH,
            [](HWND splash) {
                pressKey(splash, Qt::Key_Space);
                pressKey(splash, Qt::Key_Space);
            })
        .on(1026,
            [](HWND page) {
                fillContactPage(page);
                click(page, 1026);
            })
        .on(1002,
            [](HWND survey) {
                choose(survey, 1028, "Retail store");
                click(survey, 1002);
            })
        .on(1157, [](HWND thanks) { click(thanks, 1157); });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished()) << script.remaining();
    ASSERT_EQ(peer.requests().size(), 1u);
    std::string golden = readFile(fs::path(ZV_GOLDEN_DIR) / "query-enu.txt");
    if (std::getenv("ZV_UPDATE_GOLDEN"))
        std::ofstream(fs::path(ZV_GOLDEN_DIR) / "query-enu.txt") << peer.requests()[0];
    else
        EXPECT_EQ(peer.requests()[0], golden);
    EXPECT_EQ(general("firstName"), "Ada");
    EXPECT_EQ(general("lastName"), "Lovelace");
    EXPECT_EQ(general("city"), "Springfield");
    EXPECT_EQ(general("email"), "ada@example.org");
    EXPECT_TRUE(boxes_.shown.empty()) << shownTexts()[0];
}
