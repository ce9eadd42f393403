#include "registration/app/tests/RegTestSupport.h"
#include "registration/pages/tests/WizardFixture.h"

#include "platform/dialog/tests/GoldenImage.h"

#include "platform/kernel/Registry.h"
#include "platform/printers/PrintDialogHook.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegOptions.h"
#include "registration/app/RegStrings.h"
#include "registration/app/RegisterLater.h"
#include "registration/pages/CSurveyPage.h"
#include "registration/pages/WizardPages.h"
#include "registration/posting/CRegPoster.h"
#include "registration/posting/CSysInfoRecord.h"
#include "registration/posting/RegistryUtils.h"
#include "registration/posting/tests/LoopbackPeer.h"
#include "registration/posting/tests/PosterSettings.h"
#include "registration/profiles/CRegCountry.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/record/CRegRecord.h"
#include "registration/record/CSurveyRecord.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <fstream>
#include <sstream>

namespace {

const std::string success = "HTTP/1.0 200 OK\r\n\r\nRESULT1=SUCCESS\r\n";
constexpr int YES = 6, NO = 7;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A buyer in Springfield, Illinois, on the contact page.
void fillContactPage(HWND page) {
    for (int id : {1008, 1018, 1020, 1012})
        type(page, id, "");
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

// Answers message boxes from a queue (then with the default button) and
// remembers their texts.
class Boxes : public MessageBoxHook {
  public:
    Boxes() { previous_ = install(this); }
    ~Boxes() override { install(previous_); }
    int show(HWND, const char* text, const char*, UINT type) override {
        shown.push_back(text ? text : "");
        if (answers.empty())
            return defaultButton(type);
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<int> answers;
    std::vector<std::string> shown;

  private:
    MessageBoxHook* previous_;
};

std::string message(int id) {
    return LoadRegString(id).str();
}

// The query's value of a key.
std::string valueIn(const std::string& query, const std::string& key) {
    std::size_t at = query.find("&" + key + "=");
    if (at == std::string::npos)
        return "(none)";
    at += key.size() + 2;
    return query.substr(at, query.find_first_of("&\n", at) - at);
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

class Wizard : public WizardFixture {
  protected:
    Wizard() {
        RegOptions& options = GetRegOptions();
        options.splashdelay = "60";
        options.connect = "directip";
        options.timeout = "5";
        options.regressionTest = "yes";
    }
    void serveAt(const LoopbackPeer& peer) {
        setPosterSetting("DirectAddress", "127.0.0.1:" + std::to_string(peer.port()) + "/register");
    }
    std::string general(const char* name) { return ReadRegistryString("General", name).str(); }

    Boxes boxes_;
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
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown[0];
}

TEST_F(Wizard, SecondRunPreselectsTheAnswersAndSendsTheSameNumber) {
    GetRegOptions().regressionTest = "no";
    GetRegOptions().splashdelay = "0";
    LoopbackPeer peer([](PeerConnection& c, int) {
        c.readLine();
        c.write(success);
    });
    serveAt(peer);
    {
        WizardScript first;
        first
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
        EXPECT_TRUE(first.finished());
    }
    ForgetTheRun();
    std::string seen;
    WizardScript second;
    second
        .on(1026,
            [&](HWND page) {
                seen = textOf(page, 1042) + "/" + textOf(page, 1009) + "/" + textOf(page, 1043) +
                       "/" + textOf(page, 1150);
                click(page, 1026);
            })
        .on(1002,
            [&](HWND survey) {
                seen += "/" + textOf(survey, 1028) + "/" + textOf(survey, 1029);
                click(survey, 1002);
            })
        .on(1157, [](HWND thanks) { click(thanks, 1157); });
    pages_.RunSplash();
    EXPECT_TRUE(second.finished());
    EXPECT_EQ(seen, "Mr./Ada/United States/Illinois/Retail store/");
    ASSERT_EQ(peer.requests().size(), 2u);
    const std::string number = valueIn(peer.requests()[0], "q13");
    EXPECT_EQ(number.size(), 15u);
    EXPECT_EQ(valueIn(peer.requests()[1], "q13"), number);
    EXPECT_EQ(valueIn(peer.requests()[1], "q23"), "RETL");
    EXPECT_EQ(ReadRegistryString(GetCurrentProduct()->GetRegistryName(), "q23"), "Retail store");
}

struct BadEntry {
    const char* name;
    const char* country; // nullptr: the United States
    int field;
    const char* text;
    int message;
    int focus; // 0: the focus is not moved
};

// Each entry, on an otherwise complete page, stops Next with its message,
// the focus on the field; Yes/No questions are answered Yes (change it).
const BadEntry badEntries[] = {
    {"no first name", nullptr, 1009, "", 102, 1009},
    {"no last name", nullptr, 1010, "", 103, 1010},
    {"digit in the first name", nullptr, 1009, "Ad4", 133, 1009},
    {"digit in the last name", nullptr, 1010, "L0velace", 133, 1010},
    {"bar in the first name", nullptr, 1009, "A|da", 125, 1009},
    {"backslash in the last name", nullptr, 1010, "Love\\lace", 125, 1010},
    {"bar in the initial", nullptr, 1008, "|", 125, 1008},
    {"no street", nullptr, 1017, "", 104, 1017},
    {"no letter in the street", nullptr, 1017, "123", 134, 1017},
    {"bar in the street", nullptr, 1017, "1 Main | Street", 125, 1017},
    {"backslash in the second line", nullptr, 1018, "Apt\\4", 125, 1018},
    {"no city", nullptr, 1016, "", 105, 1016},
    {"bar in the city", nullptr, 1016, "Spring|field", 125, 1016},
    {"no zip", nullptr, 1014, "", 107, 1014},
    {"short zip", nullptr, 1014, "6270", 136, 1014},
    {"letter in the zip", nullptr, 1014, "627O1", 136, 1014},
    {"letter in the phone", nullptr, 1013, "217 555 O100", 935, 0},
    {"bar in the phone", nullptr, 1013, "217|555", 935, 0},
    {"short phone", nullptr, 1013, "555 0100", 601, 1013},
    {"bar in the extension", nullptr, 1012, "1|2", 935, 0},
    {"bar in the school name", nullptr, 1020, "Lincoln | Elementary", 125, 1020},
    {"no e-mail", nullptr, 1011, "", 115, 1011},
    {"e-mail without @", nullptr, 1011, "ada.example.org", 124, 1011},
    {"e-mail without a dot", nullptr, 1011, "ada@example", 124, 1011},
    {"e-mail with a blank", nullptr, 1011, "ada @example.org", 124, 1011},
    {"bar in the e-mail", nullptr, 1011, "a|da@example.org", 125, 1011},
    {"short Canadian postal code", "Canada", 1014, "K1A", 602, 1014},
    {"short Canadian phone", "Canada", 1013, "613 555", 601, 1013},
    {"short French postal code", "France", 1014, "750", 603, 1014},
    {"letter in a French postal code", "France", 1014, "75OO1", 603, 1014},
    {"short Swiss postal code", "Switzerland", 1014, "80", 603, 1014},
    {"short German postal code", "Germany", 1014, "1", 602, 1014},
    {"short Japanese postal code", "Japan", 1014, "100", 602, 1014},
    {"short Japanese phone", "Japan", 1013, "03 1234", 601, 1013},
};

void chooseCountry(HWND page, const char* country) {
    const struct {
        const char *name, *state, *zip, *phone;
    } places[] = {{"Canada", "Ontario", "K1A 0B1", "613 555 0100"},
                  {"France", nullptr, "75001", "01 42 00 00 00"},
                  {"Switzerland", nullptr, "8001", "044 000 00 00"},
                  {"Germany", nullptr, "10115", "030 0000 0000"},
                  {"Japan", "Tokyo", "1000001", "03 1234 5678"}};
    for (const auto& place : places) {
        if (std::string(place.name) != country)
            continue;
        choose(page, 1043, place.name);
        if (place.state)
            choose(page, 1150, place.state);
        type(page, 1014, place.zip);
        type(page, 1013, place.phone);
    }
}

TEST_F(Wizard, BadEntriesStopNextAtTheirField) {
    GetRegOptions().splashdelay = "0";
    WizardScript script;
    std::vector<std::string> problems;
    script.on(1026, [&](HWND page) {
        for (const BadEntry& entry : badEntries) {
            fillContactPage(page);
            if (entry.country)
                chooseCountry(page, entry.country);
            type(page, entry.field, entry.text);
            boxes_.shown.clear();
            boxes_.answers = {YES};
            click(page, 1026);
            std::string report;
            if (boxes_.shown.size() != 1 || boxes_.shown[0] != message(entry.message))
                report += " shown: " + (boxes_.shown.empty() ? "nothing" : boxes_.shown[0]);
            if (entry.focus != 0 && focusedId(page) != entry.focus)
                report += " focus on " + std::to_string(focusedId(page));
            if (textOf(page, entry.field) != entry.text)
                report += " the text became " + textOf(page, entry.field);
            if (!report.empty())
                problems.push_back(std::string(entry.name) + ":" + report);
        }
        // A second missing field is reported once the first is mended.
        fillContactPage(page);
        type(page, 1009, "");
        type(page, 1010, "");
        boxes_.shown.clear();
        click(page, 1026);
        type(page, 1010, "Lovelace");
        click(page, 1026);
        EXPECT_EQ(boxes_.shown, (std::vector<std::string>{message(103), message(102)}));
        click(page, 1048);
    });
    script.on(1158, [](HWND exit) {
        CheckDlgButton(exit, 1148, BST_UNCHECKED);
        click(exit, 1158);
    });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
    // Nothing reached the record or the registry.
    EXPECT_EQ(GetRegRecord()->GetNameFields().GetFirstName(), "");
    EXPECT_EQ(general("firstName"), "");
}

TEST_F(Wizard, QuestionsAnsweredNoKeepTheEntry) {
    GetRegOptions().splashdelay = "0";
    GetRegOptions().connect = "no";
    WizardScript script;
    script.on(1026, [&](HWND page) {
        fillContactPage(page);
        type(page, 1014, "6270");
        type(page, 1013, "555 0100");
        type(page, 1011, "");
        boxes_.answers = {NO, NO, NO};
        click(page, 1026);
    });
    exitFrom(script, 1002);
    testing::internal::CaptureStdout();
    pages_.RunSplash();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(boxes_.shown, (std::vector<std::string>{message(136), message(601), message(115)}));
    EXPECT_EQ(GetRegRecord()->GetAddressFields().GetPostalCode(), "6270");
    EXPECT_EQ(GetRegRecord()->GetPhoneFields().GetPhone(), "555 0100");
}

// Runs the contact page and Submit on the survey page.
void submitFrom(WizardScript& script) {
    script
        .on(1026,
            [](HWND page) {
                fillContactPage(page);
                click(page, 1026);
            })
        .on(1002, [](HWND survey) { click(survey, 1002); });
}

std::size_t autostartEntries(const fs::path& folder) {
    std::size_t count = 0;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.path().extension() == ".desktop";
    return count;
}

TEST_F(Wizard, RefusedPostingOffersTheChoicesAndPromptLaterWritesOneReminder) {
    GetRegOptions().splashdelay = "0";
    LoopbackPeer peer([](PeerConnection& c, int) { c.readLine(); });
    serveAt(peer);
    // The reminder starts the starter beside the program.
    std::ofstream(sandbox_.path() / "rgxStart") << "#!/bin/sh\n";
    Reminder::SetProgram((sandbox_.path() / "registration").string(), {});
    WizardScript script;
    submitFrom(script);
    std::string shown;
    script.on(1155, [&](HWND error) {
        shown = textOf(error, 1050);
        EXPECT_EQ(IsDlgButtonChecked(error, 1051), BST_CHECKED);
        click(error, 1155);
    });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(shown, message(580) + message(127));
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown[0];
    EXPECT_EQ(autostartEntries(sandbox_.path() / "config" / "autostart"), 1u);
}

TEST_F(Wizard, SubmitNowSendsTheSameNumberAgain) {
    GetRegOptions().splashdelay = "0";
    GetRegOptions().regressionTest = "no";
    LoopbackPeer peer([](PeerConnection& c, int index) {
        c.readLine();
        if (index > 0)
            c.write(success);
    });
    serveAt(peer);
    WizardScript script;
    submitFrom(script);
    script
        .on(1155,
            [](HWND error) {
                click(error, 1163);
                click(error, 1155);
            })
        .on(1157, [](HWND thanks) { click(thanks, 1157); });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(peer.requests().size(), 2u);
    EXPECT_EQ(valueIn(peer.requests()[1], "q13"), valueIn(peer.requests()[0], "q13"));
}

class PrintedWizard : public Wizard {
  protected:
    PrintedWizard() {
        pdf_ = sandbox_.path() / "form.pdf";
        setenv("ZENTRIVO_PRINT_FILE", pdf_.c_str(), 1);
        GetRegOptions().splashdelay = "0";
        GetRegOptions().connect = "no";
    }
    ~PrintedWizard() override { unsetenv("ZENTRIVO_PRINT_FILE"); }
    static std::string output(const std::string& command) {
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                out.append(buffer, got);
            pclose(pipe);
        }
        return out;
    }
    fs::path pdf_;
};

TEST_F(PrintedWizard, ConnectNoWritesTheQueryAndPrintsTheFormForMail) {
    ScriptedPrintDialog printDialog({false, true});
    WizardScript script;
    submitFrom(script);
    std::vector<std::string> texts;
    auto printAndMail = [&](HWND error) {
        texts.push_back(textOf(error, 1050));
        click(error, 1052);
        click(error, 1155);
    };
    script.on(1155, printAndMail).on(1155, printAndMail);
    testing::internal::CaptureStdout();
    pages_.RunSplash();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(script.finished());
    // The print dialog's Cancel brings the same choice back, with its text.
    const std::string noConnect = message(634) + message(127);
    EXPECT_EQ(texts, (std::vector<std::string>{noConnect, noConnect}));
    EXPECT_EQ(printDialog.asked, 2u);
    EXPECT_NE(log.find("firstName=Ada&"), std::string::npos) << log;
    EXPECT_NE(log.find("\nOS: Windows Regression OS\nVersion: Windows Regression Version\n"),
              std::string::npos);
    ASSERT_TRUE(fs::exists(pdf_));
    std::string text = output("pdftotext -layout '" + pdf_.string() + "' -");
    EXPECT_NE(text.find("Ada"), std::string::npos) << text;
    EXPECT_NE(text.find("1 Main Street"), std::string::npos) << text;
    const fs::path page = sandbox_.path() / "page";
    ASSERT_EQ(std::system(("pdftoppm -r 40 -png -singlefile '" + pdf_.string() + "' '" +
                           page.string() + "'")
                              .c_str()),
              0);
    expectLooksLikeGolden(QImage(QString::fromStdString(page.string() + ".png")), ZV_GOLDEN_DIR,
                          "printed-form-enu");
}

TEST_F(Wizard, ClosingTheSplashAsksAndNoRestartsTheWait) {
    GetRegOptions().splashdelay = "1";
    WizardScript script;
    script.on(SPLASH, [](HWND splash) { WindowHandles::widget(splash)->close(); })
        .on(1159, [](HWND exit) { click(exit, 1159); });
    exitFrom(script, 1026);
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());

    WizardScript leaving;
    leaving.on(SPLASH, [](HWND splash) { WindowHandles::widget(splash)->close(); })
        .on(1158, [](HWND exit) {
            CheckDlgButton(exit, 1148, BST_UNCHECKED);
            click(exit, 1158);
        });
    GetRegOptions().splashdelay = "60";
    pages_.RunSplash();
    EXPECT_TRUE(leaving.finished());
}

TEST_F(Wizard, EscapeDoesNothingAndNothingIsChosenForTheBuyer) {
    GetRegOptions().splashdelay = "0";
    WizardScript script;
    bool stillOpen = false;
    script.on(1026, [&](HWND page) {
        EXPECT_EQ(SendMessageA(GetDlgItem(page, 1042), CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(GetDlgItem(page, 1041), CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(GetDlgItem(page, 1150), CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(textOf(page, 1043), "United States");
        pressKey(page, Qt::Key_Escape);
        QApplication::processEvents();
        stillOpen = IsWindowVisible(page);
        fillContactPage(page);
        SendMessageA(GetDlgItem(page, 1042), CB_SETCURSEL, WPARAM(-1), 0);
        click(page, 1026);
        click(page, 1048);
    });
    script.on(1158, [](HWND exit) {
        CheckDlgButton(exit, 1148, BST_UNCHECKED);
        click(exit, 1158);
    });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(boxes_.shown, (std::vector<std::string>{message(IDS_PREFIX_REQUIRED)}));
}

TEST_F(Wizard, LeavingTwoBadFieldsShowsOneMessage) {
    GetRegOptions().splashdelay = "0";
    WizardScript script;
    int focus = 0;
    script.on(1026, [&](HWND page) {
        type(page, 1016, "Spring|field");
        type(page, 1017, "1 Main | Street");
        leave(page, 1016);
        focus = focusedId(page);
        // The focus put back by the check is not the buyer leaving a field.
        QFocusEvent moved(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(controlOf(page, 1017), &moved);
        QApplication::processEvents();
        click(page, 1048);
    });
    script.on(1158, [](HWND exit) {
        CheckDlgButton(exit, 1148, BST_UNCHECKED);
        click(exit, 1158);
    });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(boxes_.shown, (std::vector<std::string>{message(IDS_PIPE_OR_BACKSLASH)}));
    EXPECT_EQ(focus, 1016);
}

TEST_F(Wizard, BackToTheStartKeepsThisRunsEntriesAndLongCountryNames) {
    GetRegOptions().splashdelay = "0";
    GetRegOptions().connect = "no";
    WriteRegistryString("General", "firstName", "Saved");
    std::string again;
    WizardScript script;
    script
        .on(1026,
            [](HWND page) {
                fillContactPage(page);
                type(page, 1009, "Grace");
                choose(page, 1043, "Central Africa Republic");
                click(page, 1026);
            })
        .on(1002, [](HWND survey) { click(survey, 1006); })
        .on(1026,
            [&](HWND page) {
                EnableWindow(GetDlgItem(page, 1007), TRUE);
                click(page, 1007);
            })
        .on(1026, [&](HWND page) {
            again = textOf(page, 1009) + "/" + textOf(page, 1043);
            click(page, 1048);
        });
    script.on(1158, [](HWND exit) {
        CheckDlgButton(exit, 1148, BST_UNCHECKED);
        click(exit, 1158);
    });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(again, "Grace/Central Africa Republic");
}

TEST_F(Wizard, OwnTemplatesListsServeTheJapaneseTitlesToo) {
    GetRegOptions().splashdelay = "0";
    SetCurrentLanguage(new CRegLanguageJapanese);
    WizardScript script;
    LRESULT prefixes = 0;
    script.on(1026, [&](HWND page) {
        prefixes = SendMessageA(GetDlgItem(page, 1042), CB_GETCOUNT, 0, 0);
        click(page, 1048);
    });
    script.on(1158, [](HWND exit) {
        CheckDlgButton(exit, 1148, BST_UNCHECKED);
        click(exit, 1158);
    });
    pages_.RunSplash();
    SetCurrentLanguage(new CRegLanguageEnglish);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(prefixes, 5);
}

TEST_F(Wizard, ExitDialogKeepsItsBoxAndWarnsWhenNoReminderCanBeWritten) {
    GetRegOptions().splashdelay = "0";
    Reminder::SetProgram("", {});
    WizardScript script;
    bool checkedAgain = true;
    script.on(1026, [](HWND page) { click(page, 1048); })
        .on(1159,
            [](HWND exit) {
                CheckDlgButton(exit, 1148, BST_UNCHECKED);
                click(exit, 1159);
            })
        .on(1026, [](HWND page) { click(page, 1048); })
        .on(1158, [&](HWND exit) {
            checkedAgain = IsDlgButtonChecked(exit, 1148) == BST_CHECKED;
            CheckDlgButton(exit, 1148, BST_CHECKED);
            click(exit, 1158);
        });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(checkedAgain);
    EXPECT_EQ(boxes_.shown, (std::vector<std::string>{message(IDS_REMINDER_FAILED)}));
}

TEST_F(Wizard, EscapeDoesNothingOnTheConnectionErrorDialog) {
    WizardScript script;
    bool open = false;
    script.on(1155, [&](HWND error) {
        pressKey(error, Qt::Key_Escape);
        QApplication::processEvents();
        open = IsWindowVisible(error);
        click(error, 1156);
    });
    pages_.RunConnectError("text");
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(open);
}

TEST_F(Wizard, PhoneFormShowsTheRecordForTheCall) {
    CRegRecord* record = GetRegRecord();
    record->SetEmail("ada@example.org");
    record->SetRegistrationNumber("0123456789ABCDE");
    record->SetQ10("9");
    record->GetAddressFields().SetCountry("Canada", 27);
    GetSysInfoRecord()->SetProdName("Zentrivo");
    GetSysInfoRecord()->ProductsFromCommandLine({"ZNV-1", "ZNV-2"});
    WizardScript script;
    std::vector<std::string> values;
    std::string call;
    script.on(1055, [&](HWND form) {
        for (int id : {1117, 1084, 1085, 1086, 1087, 1088, 1089, 1090, 1091, 1092, 1120})
            values.push_back(textOf(form, id));
        call = textOf(form, 1054);
        click(form, 1055);
    });
    EXPECT_EQ(pages_.RunPhoneForm(), 1055);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(values, (std::vector<std::string>{"Zentrivo", " ZNV-1 ZNV-2", "ada@example.org", "",
                                                "", "", "", "", "", "9", "0123456789ABCDE"}));
    EXPECT_EQ(call, message(IDS_PHONE_SEQUENCE) + GetCountryProfile(27)->GetPhoneNumber().str());
}

TEST_F(Wizard, LeavingAFieldChecksItAndForgetsAnAcceptedAnswer) {
    GetRegOptions().splashdelay = "0";
    WizardScript script;
    std::vector<std::string> leavingName, postal;
    script.on(1026, [&](HWND page) {
        type(page, 1009, "A|1");
        leave(page, 1009);
        leavingName = boxes_.shown;
        boxes_.shown.clear();
        fillContactPage(page);
        type(page, 1014, "6270");
        type(page, 1011, "");
        boxes_.answers = {NO, YES};
        click(page, 1026); // keeps the short zip, then stays for the e-mail
        leave(page, 1014);
        boxes_.answers = {YES};
        click(page, 1026); // the zip is questioned again
        postal = boxes_.shown;
        click(page, 1048);
    });
    script.on(1158, [](HWND exit) {
        CheckDlgButton(exit, 1148, BST_UNCHECKED);
        click(exit, 1158);
    });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(leavingName, (std::vector<std::string>{message(125), message(133)}));
    EXPECT_EQ(postal, (std::vector<std::string>{message(136), message(115), message(136)}));
}

TEST_F(Wizard, TheServerMayRedirectToItself) {
    GetRegOptions().splashdelay = "0";
    std::atomic<int> self{0};
    const std::string script = CRegPoster::SCRIPT_PATH;
    LoopbackPeer peer([&](PeerConnection& c, int index) {
        c.readLine();
        if (index == 0)
            c.write("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" +
                    std::to_string(self.load()) + "/again" + script + "\r\n\r\n");
        else
            c.write(success);
    });
    self = peer.port();
    serveAt(peer);
    WizardScript wizard;
    submitFrom(wizard);
    wizard.on(1157, [](HWND thanks) { click(thanks, 1157); });
    pages_.RunSplash();
    EXPECT_TRUE(wizard.finished()) << wizard.remaining();
    ASSERT_EQ(peer.requests().size(), 2u);
    EXPECT_TRUE(peer.requests()[1].starts_with("GET /again" + script)) << peer.requests()[1];
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown[0];
}
