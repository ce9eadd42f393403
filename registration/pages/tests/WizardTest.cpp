/*
 * Drives the registration wizard's dialogs with scripted typing and clicks, then checks what
 * reached the server, the saved settings, the message boxes, the console or the printed form. A
 * test first sets the options and the server address, then queues one step per expected dialog in
 * the order the dialogs open, and only then calls RunSplash or another Run method, which returns
 * once the dialogs are done. Steps act on a dialog while that call is still running, so they
 * record what they see in the test's local variables for checking afterwards. The options, the
 * record, the language and the registry are shared by the whole process, so tests with two full
 * runs call ForgetTheRun between them. Message boxes go to a hook that answers and records them.
 */
#include "registration/pages/tests/WizardFixture.h"
#include "registration/testsupport/RegTestSupport.h"

#include "cmake/CaseNames.h"
#include "cmake/TestEnvironment.h"
#include "platform/dialog/testsupport/GoldenImage.h"

#include "platform/kernel/Registry.h"
#include "platform/kernel/testsupport/HeldFileLock.h"
#include "platform/kernel/testsupport/TestProgram.h"
#include "platform/printers/PrintDialogHook.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegOptions.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/app/RegisterLater.h"
#include "registration/pages/CSurveyPage.h"
#include "registration/pages/WizardPages.h"
#include "registration/posting/CRegPoster.h"
#include "registration/posting/CSysInfoRecord.h"
#include "registration/posting/RegistryUtils.h"
#include "registration/profiles/CRegCountry.h"
#include "registration/profiles/CRegDataFile.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/record/CRegRecord.h"
#include "registration/record/CSurveyRecord.h"
#include "registration/testsupport/LoopbackPeer.h"
#include "registration/testsupport/PosterSettings.h"
#include "registration/testsupport/ProxyVariables.h"
#include "registration/testsupport/ServerProgram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The blank line ends the headers and the body carries the result. No length is given, because an
// HTTP/1.0 reply without one ends when the connection closes.
const std::string success = "HTTP/1.0 200 OK\r\n\r\nRESULT1=SUCCESS\r\n";
// The values a Win32 message box returns for its Yes and No buttons.
constexpr int YES = 6, NO = 7;

// Binary mode keeps the CR LF of a stored request line as it is. A file that cannot be opened
// gives an empty string, so a comparison with it fails rather than stops the test.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A buyer in Springfield, Illinois, on the contact page.
void fillContactPage(HWND page) {
    // These four are emptied rather than skipped because the page may be filled again after a bad
    // entry: the bar that one row of badEntries types into the initial would otherwise spoil the
    // rows after it.
    for (int id : {IDC_INITIAL, IDC_SECOND_LINE, IDC_JOB_TITLE, IDC_EXTENSION})
        type(page, id, "");
    choose(page, IDC_PREFIX, "Mr.");
    type(page, IDC_FIRST_NAME, "Ada");
    type(page, IDC_LAST_NAME, "Lovelace");
    type(page, IDC_STREET, "1 Main Street");
    type(page, IDC_CITY, "Springfield");
    // The country goes in before the state and the zip that belong to it, which matters when the
    // page was last filled for another country.
    choose(page, IDC_COUNTRY, "United States");
    choose(page, IDC_STATE, "Illinois");
    type(page, IDC_POSTAL_CODE, "62701");
    type(page, IDC_PHONE, "217 555 0100");
    type(page, IDC_EMAIL, "ada@example.org");
}

// Runs the contact page and Submit on the survey page, with the first question answered
// when an answer is given.
void submitFrom(WizardScript& script, const char* answer = nullptr) {
    // Only queues the steps; they run later, inside RunSplash. The second step copies the pointer
    // and not the text, so the answer must outlive the run, as a string literal does. With a null
    // answer the first question is left as the page shows it.
    script
        .on(IDC_CONTACT_NEXT,
            [](HWND page) {
                fillContactPage(page);
                click(page, IDC_CONTACT_NEXT);
            })
        .on(IDC_SUBMIT, [answer](HWND survey) {
            if (answer)
                choose(survey, IDC_QUESTION1, answer);
            click(survey, IDC_SUBMIT);
        });
}

// Runs the contact page, Submit and the thanks for a server that takes the registration.
void submitToTheEnd(WizardScript& script, const char* answer = nullptr) {
    submitFrom(script, answer);
    script.on(IDC_THANK_YOU_EXIT, [](HWND thanks) { click(thanks, IDC_THANK_YOU_EXIT); });
}

// Answers message boxes from a queue (then with the default button) and
// remembers their texts.
class Boxes : public MessageBoxHook {
  public:
    // The hook that was installed before is kept and put back by the destructor, so hooks can nest
    // as long as they are destroyed in the reverse order.
    Boxes() { previous_ = install(this); }
    ~Boxes() override { install(previous_); }
    int show(HWND, const char* text, const char*, UINT type) override {
        // A null text is recorded as an empty one, since a std::string must not be built from a
        // null pointer. The box is recorded before it is answered, so one that falls back to its
        // default button is counted too.
        shown.push_back(text ? text : "");
        if (answers.empty())
            return defaultButton(type);
        // With answers {NO, YES}, the first box gets NO, the second YES and a third its default
        // button.
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Answers that were not used stay queued for later boxes, so tests assign a whole new list
    // before a click instead of adding to the old one.
    std::deque<int> answers;
    std::vector<std::string> shown;

  private:
    MessageBoxHook* previous_;
};

// Expected texts are loaded by id from the same strings the wizard uses, so a reworded message
// does not break a test, while a wrong message does.
std::string message(int id) {
    return LoadRegString(id).str();
}

// The query's value of a key.
std::string valueIn(const std::string& query, const std::string& key) {
    // The leading & and the closing = make the match exact: q1 does not match q13. The price is
    // that a query's first parameter, which has no & before it, is not found.
    std::size_t at = query.find("&" + key + "=");
    if (at == std::string::npos)
        return "(none)";
    // Skips the &, the key and the =. In "a=1&q13=XYZ&b=2" the match is at 3, so the value starts
    // at 3 + 3 + 2 = 8 and runs to the next & at 11, giving "XYZ". Only & or a newline ends a
    // value; without either, substr stops at the end of the string.
    at += key.size() + 2;
    return query.substr(at, query.find_first_of("&\n", at) - at);
}

// Stands in for the print dialog while it exists: each confirm call takes the next answer, true
// for printing and false for Cancel, and the earlier hook returns with the destructor.
class ScriptedPrintDialog : public PrintDialogHook {
  public:
    explicit ScriptedPrintDialog(std::vector<bool> answers) : answers_(std::move(answers)) {
        previous_ = install(this);
    }
    ~ScriptedPrintDialog() override { install(previous_); }
    bool confirm(HWND, const char*, bool) override {
        // Past the end of the list the answer is Cancel and asked no longer grows, so asked shows
        // how many of the given answers were used, not how often the dialog was requested beyond
        // them.
        return asked < answers_.size() ? answers_[asked++] : false;
    }
    std::size_t asked = 0;

  private:
    std::vector<bool> answers_;
    PrintDialogHook* previous_;
};

// The fixture for whole runs of the wizard. Its constructor sets options before the test body
// runs, and the body may then override them, which must happen before the wizard is started.
class Wizard : public WizardFixture {
  protected:
    Wizard() {
        RegOptions& options = GetRegOptions();
        // Long enough that the splash does not go away by itself during a test. A test that runs
        // the splash without a step for it sets the delay to 0 first.
        options.splashdelay = "60";
        options.connect = "directip";
        options.timeout = "5";
        // Gives fixed values in place of the machine's own, such as the "Windows Regression OS"
        // that the printed form's test finds in the console output. Tests about real registration
        // numbers turn it off.
        options.regressionTest = "yes";
    }
    // A template because LoopbackPeer and ServerProgram share no base here, only a port() method.
    // It must be called before the wizard starts, as the address is taken from the saved poster
    // settings.
    template <class Server> void serveAt(const Server& peer) {
        setPosterSetting("DirectAddress", "127.0.0.1:" + std::to_string(peer.port()) + "/register");
    }
    // Reads a contact entry back from the saved settings and not from the record in memory. Tests
    // take an empty result to mean that nothing was saved.
    std::string general(const char* name) { return ReadRegistryString("General", name).str(); }
    // Submits, and leaves through the connection-error dialog's Cancel and
    // the survey page's Exit: what the dialog said; the console's lines into
    // the log when one is given.
    std::string submitToTheFailure(std::string* log = nullptr) {
        WizardScript script;
        submitFrom(script);
        std::string shown;
        script.on(IDC_CONNECT_ERROR_OK, [&](HWND error) {
            // Read before the click, because Cancel closes the dialog that holds the text.
            shown = textOf(error, IDC_CONNECT_ERROR_TEXT);
            click(error, IDC_CONNECT_ERROR_CANCEL);
        });
        // Cancel leads back to the survey page, so the steps that leave from there have to be
        // queued after the dialog's step.
        exitFrom(script, IDC_SUBMIT);
        // Googletest allows one capture of stdout at a time, so a capture has to be ended by
        // GetCapturedStdout before another starts. A caller of this method must therefore not be
        // capturing already.
        testing::internal::CaptureStdout();
        pages_.RunSplash();
        std::string console = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(script.finished()) << script.remaining();
        if (log)
            *log = console;
        return shown;
    }

    // As a member it is installed before the test body starts and removed after it ends, so a
    // message box cannot wait for a user at any point in between.
    Boxes boxes_;
};

} // namespace

TEST_F(Wizard, FreshRunFromTheSplashToTheThankYou) {
    LoopbackPeer peer([](PeerConnection& c, int) {
        c.readRequest();
        c.write(success);
    });
    serveAt(peer);
    WizardScript script;
    // The delay is still the fixture's 60, so the keys and not the passing time bring up the
    // contact page.
    script.on(SPLASH, [](HWND splash) {
        pressKey(splash, Qt::Key_Space);
        pressKey(splash, Qt::Key_Space);
    });
    submitToTheEnd(script, "Retail store");
    pages_.RunSplash();
    EXPECT_TRUE(script.finished()) << script.remaining();
    ASSERT_EQ(peer.requests().size(), 1u);
    // The request line is the golden file's; the Host names the peer's port.
    const std::string request = peer.requests()[0];
    // The + 2 keeps the line's CR LF, so the golden file must hold it too: in "GET /x
    // HTTP/1.0\r\nHost: ..." the CR is at 15 and the line is the first 17 characters.
    const std::string line = request.substr(0, request.find("\r\n") + 2);
    std::string golden = readFile(fs::path(ZV_GOLDEN_DIR) / "query-enu.txt");
    // With this variable set, the run rewrites the golden file from the current request and does
    // not compare the line, so the new file has to be read over before it is kept.
    if (std::getenv("ZV_UPDATE_GOLDEN"))
        std::ofstream(fs::path(ZV_GOLDEN_DIR) / "query-enu.txt") << line;
    else
        EXPECT_EQ(line, golden);
    // Compares the whole remainder, so an added header or a body would fail here. The port differs
    // between runs, which is why this part is built and not stored in the golden file.
    EXPECT_EQ(request.substr(line.size()),
              "Host: 127.0.0.1:" + std::to_string(peer.port()) + "\r\n\r\n");
    EXPECT_EQ(general("firstName"), "Ada");
    EXPECT_EQ(general("lastName"), "Lovelace");
    EXPECT_EQ(general("city"), "Springfield");
    EXPECT_EQ(general("email"), "ada@example.org");
    // The text after << is evaluated only when the check fails, so shown[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown[0];
}

TEST_F(Wizard, SecondRunPreselectsTheAnswersAndSendsTheSameNumber) {
    // The fixed regression values would make the numbers of two runs equal in any case; the real
    // number has to be saved and read back to match.
    GetRegOptions().regressionTest = "no";
    GetRegOptions().splashdelay = "0";
    LoopbackPeer peer([](PeerConnection& c, int) {
        c.readRequest();
        c.write(success);
    });
    serveAt(peer);
    {
        // The braces end the first script before the second run is prepared.
        WizardScript first;
        submitToTheEnd(first, "Retail store");
        pages_.RunSplash();
        EXPECT_TRUE(first.finished());
    }
    ForgetTheRun();
    // Collects what the pages show before anything is typed. The second script types and chooses
    // nothing, so both the pages and the second request rest on saved answers alone.
    std::string seen;
    WizardScript second;
    second
        .on(IDC_CONTACT_NEXT,
            [&](HWND page) {
                seen = textOf(page, IDC_PREFIX) + "/" + textOf(page, IDC_FIRST_NAME) + "/" +
                       textOf(page, IDC_COUNTRY) + "/" + textOf(page, IDC_STATE);
                click(page, IDC_CONTACT_NEXT);
            })
        .on(IDC_SUBMIT,
            [&](HWND survey) {
                seen += "/" + textOf(survey, IDC_QUESTION1) + "/" + textOf(survey, IDC_QUESTION2);
                click(survey, IDC_SUBMIT);
            })
        .on(IDC_THANK_YOU_EXIT, [](HWND thanks) { click(thanks, IDC_THANK_YOU_EXIT); });
    pages_.RunSplash();
    EXPECT_TRUE(second.finished());
    // The slash at the end is followed by the second question's answer, which is empty because the
    // first run left it unanswered.
    EXPECT_EQ(seen, "Mr./Ada/United States/Illinois/Retail store/");
    ASSERT_EQ(peer.requests().size(), 2u);
    const std::string number = valueIn(peer.requests()[0], "q13");
    EXPECT_EQ(number.size(), 15u);
    EXPECT_EQ(valueIn(peer.requests()[1], "q13"), number);
    // The same answer has two forms: the request carries the code RETL, while the registry keeps
    // the text shown in the list, which the page can select again.
    EXPECT_EQ(valueIn(peer.requests()[1], "q23"), "RETL");
    EXPECT_EQ(ReadRegistryString(GetCurrentProduct()->GetRegistryName(), "q23"), "Retail store");
}

// One row of the table. The page is filled completely, switched to the country if one is named,
// and then text replaces the content of field, so a message can only come from that field. message
// is the id of the expected text.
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
    {"no first name", nullptr, IDC_FIRST_NAME, "", 102, IDC_FIRST_NAME},
    {"no last name", nullptr, IDC_LAST_NAME, "", 103, IDC_LAST_NAME},
    {"digit in the first name", nullptr, IDC_FIRST_NAME, "Ad4", 133, IDC_FIRST_NAME},
    {"digit in the last name", nullptr, IDC_LAST_NAME, "L0velace", 133, IDC_LAST_NAME},
    {"bar in the first name", nullptr, IDC_FIRST_NAME, "A|da", 125, IDC_FIRST_NAME},
    {"backslash in the last name", nullptr, IDC_LAST_NAME, "Love\\lace", 125, IDC_LAST_NAME},
    {"bar in the initial", nullptr, IDC_INITIAL, "|", 125, IDC_INITIAL},
    {"no street", nullptr, IDC_STREET, "", 104, IDC_STREET},
    {"no letter in the street", nullptr, IDC_STREET, "123", 134, IDC_STREET},
    {"bar in the street", nullptr, IDC_STREET, "1 Main | Street", 125, IDC_STREET},
    {"backslash in the second line", nullptr, IDC_SECOND_LINE, "Apt\\4", 125, IDC_SECOND_LINE},
    {"no city", nullptr, IDC_CITY, "", 105, IDC_CITY},
    {"bar in the city", nullptr, IDC_CITY, "Spring|field", 125, IDC_CITY},
    {"no zip", nullptr, IDC_POSTAL_CODE, "", 107, IDC_POSTAL_CODE},
    {"short zip", nullptr, IDC_POSTAL_CODE, "6270", 136, IDC_POSTAL_CODE},
    {"letter in the zip", nullptr, IDC_POSTAL_CODE, "627O1", 136, IDC_POSTAL_CODE},
    {"letter in the phone", nullptr, IDC_PHONE, "217 555 O100", 935, 0},
    {"bar in the phone", nullptr, IDC_PHONE, "217|555", 935, 0},
    {"short phone", nullptr, IDC_PHONE, "555 0100", 601, IDC_PHONE},
    {"bar in the extension", nullptr, IDC_EXTENSION, "1|2", 935, 0},
    {"bar in the school name", nullptr, IDC_JOB_TITLE, "Lincoln | Elementary", 125, IDC_JOB_TITLE},
    {"no e-mail", nullptr, IDC_EMAIL, "", 115, IDC_EMAIL},
    {"e-mail without @", nullptr, IDC_EMAIL, "ada.example.org", 124, IDC_EMAIL},
    {"e-mail without a dot", nullptr, IDC_EMAIL, "ada@example", 124, IDC_EMAIL},
    {"e-mail with a blank", nullptr, IDC_EMAIL, "ada @example.org", 124, IDC_EMAIL},
    {"bar in the e-mail", nullptr, IDC_EMAIL, "a|da@example.org", 125, IDC_EMAIL},
    {"short Canadian postal code", "Canada", IDC_POSTAL_CODE, "K1A", 602, IDC_POSTAL_CODE},
    {"short Canadian phone", "Canada", IDC_PHONE, "613 555", 601, IDC_PHONE},
    {"short French postal code", "France", IDC_POSTAL_CODE, "750", 603, IDC_POSTAL_CODE},
    {"letter in a French postal code", "France", IDC_POSTAL_CODE, "75OO1", 603, IDC_POSTAL_CODE},
    {"short Swiss postal code", "Switzerland", IDC_POSTAL_CODE, "80", 603, IDC_POSTAL_CODE},
    {"short German postal code", "Germany", IDC_POSTAL_CODE, "1", 602, IDC_POSTAL_CODE},
    {"short Japanese postal code", "Japan", IDC_POSTAL_CODE, "100", 602, IDC_POSTAL_CODE},
    {"short Japanese phone", "Japan", IDC_PHONE, "03 1234", 601, IDC_PHONE},
};

// Replaces the entries that depend on the country with valid ones for it, so that only the field
// under test is wrong. For "short Canadian postal code" the page gets Ontario, K1A 0B1 and a
// Canadian phone, and the row then types K1A over the postal code. A country missing from places
// leaves the page unchanged without a word, so a new country in badEntries needs a row here.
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
        choose(page, IDC_COUNTRY, place.name);
        // A null state means that none is chosen for that country.
        if (place.state)
            choose(page, IDC_STATE, place.state);
        type(page, IDC_POSTAL_CODE, place.zip);
        type(page, IDC_PHONE, place.phone);
    }
}

TEST_F(Wizard, BadEntriesStopNextAtTheirField) {
    GetRegOptions().splashdelay = "0";
    WizardScript script;
    // Problems are collected during the run and reported after it, so one bad row does not hide
    // the others.
    std::vector<std::string> problems;
    script.on(IDC_CONTACT_NEXT, [&](HWND page) {
        for (const BadEntry& entry : badEntries) {
            // Filling the page afresh removes the last row's bad text and sets the country back to
            // the United States.
            fillContactPage(page);
            if (entry.country)
                chooseCountry(page, entry.country);
            type(page, entry.field, entry.text);
            boxes_.shown.clear();
            // Assigned anew for each row, so a YES that a row without a question left unused does
            // not pile up.
            boxes_.answers = {YES};
            click(page, IDC_CONTACT_NEXT);
            std::string report;
            // Exactly one box is expected: a second message for the same field, or the next
            // field's message after a refusal, counts as a failure.
            if (boxes_.shown.size() != 1 || boxes_.shown[0] != message(entry.message))
                report += " shown: " + (boxes_.shown.empty() ? "nothing" : boxes_.shown[0]);
            if (entry.focus != 0 && focusedId(page) != entry.focus)
                report += " focus on " + std::to_string(focusedId(page));
            // The check may complain about the entry but must leave it as typed for the buyer to
            // mend.
            if (textOf(page, entry.field) != entry.text)
                report += " the text became " + textOf(page, entry.field);
            if (!report.empty())
                problems.push_back(std::string(entry.name) + ":" + report);
        }
        // A second missing field is reported once the first is mended.
        fillContactPage(page);
        // Both names are missing, and the last name is checked first: the first click reports 103,
        // and once the last name is back the second click reports 102.
        type(page, IDC_FIRST_NAME, "");
        type(page, IDC_LAST_NAME, "");
        boxes_.shown.clear();
        click(page, IDC_CONTACT_NEXT);
        type(page, IDC_LAST_NAME, "Lovelace");
        click(page, IDC_CONTACT_NEXT);
        EXPECT_EQ(boxes_.shown, (std::vector<std::string>{message(103), message(102)}));
        click(page, IDC_CONTACT_EXIT);
    });
    script.on(IDC_EXIT_LEAVE, [](HWND exit) {
        // With the box checked, leaving would try to set up a reminder, which is not under test
        // and may bring a message box of its own.
        CheckDlgButton(exit, IDC_REMIND_LATER, BST_UNCHECKED);
        click(exit, IDC_EXIT_LEAVE);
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
    script.on(IDC_CONTACT_NEXT, [&](HWND page) {
        fillContactPage(page);
        type(page, IDC_POSTAL_CODE, "6270");
        type(page, IDC_PHONE, "555 0100");
        type(page, IDC_EMAIL, "");
        // One NO per question, in the order zip, phone, e-mail. NO keeps the entry and lets the
        // check go on to the next field, so one click brings three boxes and then the survey page.
        boxes_.answers = {NO, NO, NO};
        click(page, IDC_CONTACT_NEXT);
    });
    exitFrom(script, IDC_SUBMIT);
    testing::internal::CaptureStdout();
    pages_.RunSplash();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(boxes_.shown, (std::vector<std::string>{message(136), message(601), message(115)}));
    // The record takes the doubtful values just as they were typed.
    EXPECT_EQ(GetRegRecord()->GetAddressFields().GetPostalCode(), "6270");
    EXPECT_EQ(GetRegRecord()->GetPhoneFields().GetPhone(), "555 0100");
}

// Counts only the .desktop files directly in the folder; the comparison adds 1 or 0. A folder that
// does not exist yet counts as 0, the state before the first reminder.
std::size_t autostartEntries(const fs::path& folder) {
    std::size_t count = 0;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.path().extension() == ".desktop";
    return count;
}

TEST_F(Wizard, RefusedPostingOffersTheChoicesAndPromptLaterWritesOneReminder) {
    GetRegOptions().splashdelay = "0";
    // The peer reads the request and writes no reply, which the wizard has to treat as a failed
    // posting.
    LoopbackPeer peer([](PeerConnection& c, int) { c.readRequest(); });
    serveAt(peer);
    // The reminder starts the starter beside the program.
    std::ofstream(sandbox_.path() / "rgxStart") << "#!/bin/sh\n";
    Reminder::SetProgram((sandbox_.path() / "registration").string(), {});
    WizardScript script;
    submitFrom(script);
    std::string shown;
    script.on(IDC_CONNECT_ERROR_OK, [&](HWND error) {
        shown = textOf(error, IDC_CONNECT_ERROR_TEXT);
        // Prompting later is already selected when the dialog opens, so OK alone chooses it and
        // ends the run.
        EXPECT_EQ(IsDlgButtonChecked(error, IDC_PROMPT_LATER), BST_CHECKED);
        click(error, IDC_CONNECT_ERROR_OK);
    });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    // The dialog joins two messages, the reason and the choices, with nothing added between them.
    EXPECT_EQ(shown, message(580) + message(127));
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown[0];
    EXPECT_EQ(autostartEntries(sandbox_.path() / "config" / "autostart"), 1u);
}

TEST_F(Wizard, TheServersErrorIsNamedInTheDialog) {
    GetRegOptions().splashdelay = "0";
    GetRegOptions().regressionTest = "no";
    // Its not-found page, as a server's "try again" page, links to the script.
    const fs::path folder = sandbox_.path() / "nginx";
    fs::create_directories(folder / "html");
    std::ofstream(folder / "html/404.html")
        << "<a href=\"http://127.0.0.1:" << testenv::port(2) << "/ok" << CRegPoster::SCRIPT_PATH
        << "x\">Try again</a>";
    ServerProgram server(ServerProgram::Nginx, folder, testenv::port(2),
                         "error_page 404 /404.html;\n"
                         "location /ok/ { return 200 'RESULT1=SUCCESS'; }\n");
    ASSERT_EQ(server.failure(), "");
    serveAt(server);
    EXPECT_EQ(submitToTheFailure(),
              "The registration server answered with an error (404 Not Found). ");
    // A single request shows that the link on the error page was not followed.
    EXPECT_EQ(server.served(1).size(), 1u);
}

// squid, named by the proxy variable, waits for the server past its read limit.
TEST_F(Wizard, WhatTheProxyReportedIsSaidInTheDialog) {
    GetRegOptions().splashdelay = "0";
    // Takes the request and then stays silent until the other side hangs up, so the proxy's own
    // limit ends the wait.
    LoopbackPeer silent([](PeerConnection& c, int) {
        c.readRequest();
        c.waitForClose();
    });
    serveAt(silent);
    // One second is below the fixture's timeout of 5, so the proxy's 504 arrives before the wizard
    // itself gives up waiting.
    ServerProgram proxy(ServerProgram::Squid, sandbox_.path() / "proxy", testenv::port(3),
                        "read_timeout 1 seconds\n");
    ASSERT_EQ(proxy.failure(), "");
    ProxyVariables variables;
    variables.set("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.port()));
    EXPECT_EQ(submitToTheFailure(), "The proxy server reported: 504 Gateway Timeout. ");
    // The one connection shows that the proxy did reach the server and that the wizard did not try
    // again past it.
    EXPECT_EQ(silent.connections(), 1);
}

// GNOME's proxy settings, in a key file of the sandbox's, name a proxy script.
class GnomeProxyScript {
  public:
    // The backend is switched before the first gsettings call, because the child process inherits
    // the environment and would otherwise write to the settings of the user running the tests.
    explicit GnomeProxyScript(const std::string& url) {
        if (const char* backend = std::getenv("GSETTINGS_BACKEND"))
            saved_ = backend;
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        // The inner quotes are part of the value: gsettings reads its argument as GVariant text,
        // where a string is quoted.
        gsettings({"set", "org.gnome.system.proxy", "mode", "'auto'"});
        gsettings({"set", "org.gnome.system.proxy", "autoconfig-url", "'" + url + "'"});
    }
    ~GnomeProxyScript() {
        // An unset variable and one set to an empty text are different states, so an optional
        // remembers which it was and the destructor restores exactly that.
        if (saved_)
            setenv("GSETTINGS_BACKEND", saved_->c_str(), 1);
        else
            unsetenv("GSETTINGS_BACKEND");
    }
    // Each object restores the environment when it is destroyed, so a copy would do it a second
    // time, perhaps too early.
    GnomeProxyScript(const GnomeProxyScript&) = delete;
    GnomeProxyScript& operator=(const GnomeProxyScript&) = delete;
    // Reads the mode back, which shows that the settings took the value; gsettings prints it with
    // its quotes and a newline. The test asserts this first, since without a script in the
    // settings the run would prove nothing.
    bool named() const {
        return gsettings({"get", "org.gnome.system.proxy", "mode"}) == "'auto'\n";
    }

  private:
    static std::string gsettings(std::vector<std::string> arguments) {
        // The program's name goes first, as the argument list starts with the program to run.
        arguments.insert(arguments.begin(), "gsettings");
        return TestProgram::outputOf(std::move(arguments));
    }
    std::optional<std::string> saved_;
};

// A proxy script that cannot be fetched: the dialog and the console name its
// address and what its server did.
struct UnfetchedScript {
    const char* what;
    // Selects what the test puts at the script's address: nothing, a web server without the file,
    // or a peer that does not answer.
    enum { Refused, Missing, Silent } server;
    const char* cause; // {server}: the script's server
};

// Googletest finds this function by the parameter's type and prints the case's name in failures in
// place of the struct's bytes.
void PrintTo(const UnfetchedScript& c, std::ostream* out) {
    *out << c.what;
}

const UnfetchedScript unfetchedScripts[] = {
    {"refused", UnfetchedScript::Refused, "Its server ({server}) refused the connection."},
    {"missing", UnfetchedScript::Missing, "Its server answered 404 Not Found."},
    {"silent", UnfetchedScript::Silent, "The request timed out."},
};

class ScriptWizard : public Wizard, public ::testing::WithParamInterface<UnfetchedScript> {};

TEST_P(ScriptWizard, AScriptThatCannotBeFetchedIsNamed) {
    const UnfetchedScript& c = GetParam();
    GetRegOptions().splashdelay = "0";
    // Keeps the silent case short, as it ends only when this time is up.
    GetRegOptions().timeout = "1";
    // Would accept a posting that went ahead without the script; the check near the end is that no
    // connection came.
    LoopbackPeer registration([](PeerConnection& peer, int) { peer.readRequest(); });
    serveAt(registration);
    // Only the server that the case needs is started. Both variables stand outside the branches so
    // that the server lives until the end of the test.
    std::optional<ServerProgram> nginx;
    std::optional<LoopbackPeer> silent;
    int port = testenv::port(5); // nothing listens there
    if (c.server == UnfetchedScript::Missing) {
        nginx.emplace(ServerProgram::Nginx, sandbox_.path() / "nginx", testenv::port(4));
        ASSERT_EQ(nginx->failure(), "");
        port = nginx->port();
    } else if (c.server == UnfetchedScript::Silent) {
        silent.emplace([](PeerConnection& peer, int) {
            peer.readRequest();
            peer.waitForClose();
        });
        port = silent->port();
    }
    const std::string server = "127.0.0.1:" + std::to_string(port);
    ProxyVariables variables;
    GnomeProxyScript settings("http://" + server + "/school.pac?site=a1");
    ASSERT_TRUE(settings.named());
    std::string log;
    const std::string shown = submitToTheFailure(&log);
    std::string cause = c.cause;
    if (std::size_t at = cause.find("{server}"); at != std::string::npos)
        cause.replace(at, 8, server);
    // The address is expected without its ?site=a1, so what follows the question mark is not shown
    // to the buyer or written to the console.
    const std::string text =
        "The proxy script (http://" + server + "/school.pac) could not be fetched. " + cause;
    // The dialog's text ends with a blank, while the console has the same text without it on a
    // line of its own.
    EXPECT_EQ(shown, text + " ");
    EXPECT_NE(log.find("\n" + text + "\n"), std::string::npos) << log;
    EXPECT_EQ(registration.connections(), 0);
    if (nginx) {
        // The part left out of the message is still sent to the script's server, as its log shows.
        EXPECT_EQ(nginx->served(1).at(0), "/school.pac?site=a1|" + server + "|-");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptWizard, ::testing::ValuesIn(unfetchedScripts),
                         testenv::CaseNamed());

TEST_F(Wizard, SubmitNowSendsTheSameNumberAgain) {
    GetRegOptions().splashdelay = "0";
    GetRegOptions().regressionTest = "no";
    // The first request, index 0, gets no reply and brings up the error dialog; later ones
    // succeed.
    LoopbackPeer peer([](PeerConnection& c, int index) {
        c.readRequest();
        if (index > 0)
            c.write(success);
    });
    serveAt(peer);
    WizardScript script;
    submitFrom(script);
    script
        .on(IDC_CONNECT_ERROR_OK,
            [](HWND error) {
                // Selects sending again, which OK then carries out from the same dialog.
                click(error, IDC_SUBMIT_NOW);
                click(error, IDC_CONNECT_ERROR_OK);
            })
        .on(IDC_THANK_YOU_EXIT, [](HWND thanks) { click(thanks, IDC_THANK_YOU_EXIT); });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(peer.requests().size(), 2u);
    // The number must be made once per registration and not once per attempt, so the server can
    // tell a repeat from a new buyer.
    EXPECT_EQ(valueIn(peer.requests()[1], "q13"), valueIn(peer.requests()[0], "q13"));
}

// How many times the hive was replaced while it watched: each save renames a temporary file
// of its own, by a name no other save has, over it.
class HiveSaves {
  public:
    // Counting starts here, so the object must be made before the run and the folder must already
    // exist. IN_MOVED_FROM reports a rename under the old name, which is the temporary file's. The
    // nonblocking descriptor lets count() stop when no events are left instead of waiting for
    // more.
    explicit HiveSaves(const fs::path& folder) : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(watch_, folder.c_str(), IN_MOVED_FROM);
    }
    ~HiveSaves() { close(watch_); }
    int count() {
        // The buffer is read as inotify_event structures, so it needs their alignment. One read
        // may return several events.
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(watch_, buffer, sizeof buffer)) > 0)
            for (char* at = buffer; at < buffer + got;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                // An event without a name has len 0 and its name must not be read. The prefix
                // leaves out renames of other files in the folder.
                saves_ += event->len > 0 && std::string_view(event->name).starts_with(".HKCU.reg.");
                // Events vary in length: the fixed part is followed by len bytes of name with
                // padding. With 16 fixed bytes and a len of 32, the next event starts 48 bytes on.
                at += sizeof(inotify_event) + event->len;
            }
        // The sum is kept between calls, so the result is the total since construction and not
        // since the last call.
        return saves_;
    }

  private:
    int watch_;
    int saves_ = 0;
};

// The record and the survey's answers are one save: killed during it, the wizard leaves all
// of them or none.
TEST_F(Wizard, SubmitSavesTheRecordAndTheAnswersInOneWrite) {
    GetRegOptions().splashdelay = "0";
    LoopbackPeer peer([](PeerConnection& c, int) {
        c.readRequest();
        c.write(success);
    });
    serveAt(peer);
    // Made after serveAt, so that storing the server's address cannot be counted as one of the
    // wizard's saves.
    HiveSaves saves(sandbox_.path() / "settings");
    WizardScript script;
    submitToTheEnd(script);
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    // One save for two groups of values: the contact entries under General and the survey's under
    // the product's name, both checked below.
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(general("firstName"), "Ada");
    EXPECT_EQ(general("zip"), "62701");
    EXPECT_FALSE(ReadRegistryString(GetCurrentProduct()->GetRegistryName(), "q10").IsEmpty());
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown[0];
}

// HKLM.reg is a link to settings another user keeps: the registration server there never
// gets the buyer's details; once root owns the file, it does.
TEST_F(Wizard, AServerInAnotherUsersSettingsIsNotTaken) {
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's file can only be made by root";
    GetRegOptions().splashdelay = "0";
    LoopbackPeer planted([](PeerConnection& c, int) {
        c.readRequest();
        c.write(success);
    });
    // The file lies outside the settings folder and is reached only through the link made below,
    // so the owner that counts is that of the link's target.
    const fs::path shared = sandbox_.path() / "class" / "HKLM.reg";
    fs::create_directories(shared.parent_path());
    std::ofstream(shared) << "Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Korvath\\Product "
                             "Registration\\Posting]\n\"DirectAddress\"=\"127.0.0.1:"
                          << planted.port() << "/register\"\n";
    fs::create_symlink(shared, sandbox_.path() / "settings" / "HKLM.reg");
    // An account other than root, under which the test runs. serveAt is not called in this test,
    // so this file is the only one that names a server.
    ASSERT_EQ(chown(shared.c_str(), 65534, 65534), 0);
    // The demo's own direct address is none: the post fails.
    EXPECT_FALSE(submitToTheFailure().empty());
    EXPECT_TRUE(planted.requests().empty());

    // The second run must read the settings again. Only the file's owner has changed in between,
    // so the owner alone explains the different outcome.
    ForgetTheRun();
    ASSERT_EQ(chown(shared.c_str(), 0, 0), 0);
    WizardScript script;
    submitToTheEnd(script);
    pages_.RunSplash();
    EXPECT_TRUE(script.finished()) << script.remaining();
    EXPECT_EQ(planted.requests().size(), 1u);
}

// A hive that cannot take the answers: the buyer is told which file and why, and the
// registration is still sent.
class UnsavedWizard : public Wizard {
  protected:
    // The caller makes the hive unusable first; the run is then the same for any reason. The
    // script goes through to the thanks page, because the failed save must not stop the posting.
    void submitExpecting(const std::string& reason) {
        GetRegOptions().splashdelay = "0";
        LoopbackPeer peer([](PeerConnection& c, int) {
            c.readRequest();
            c.write(success);
        });
        serveAt(peer);
        WizardScript script;
        submitToTheEnd(script);
        pages_.RunSplash();
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(peer.requests().size(), 1u);
        // The message names the file and then the reason, as in ".../settings/HKCU.reg: Permission
        // denied.", and it is shown once.
        EXPECT_EQ(boxes_.shown, std::vector<std::string>{message(IDS_ANSWERS_NOT_SAVED) + hive() +
                                                         ": " + reason + "."});
        // Read back as empty: a failed save leaves no part of the entries behind.
        EXPECT_EQ(general("firstName"), "");
    }
    std::string hive() const { return (sandbox_.path() / "settings" / "HKCU.reg").string(); }
};

TEST_F(UnsavedWizard, AHiveWithoutWritePermissionIsNamedWithTheReason) {
    // The hive has to exist before its mode can be changed, and its header line alone makes it a
    // hive without entries.
    std::ofstream(hive()) << "Windows Registry Editor Version 5.00\n";
    chmod(hive().c_str(), 0444);
    submitExpecting("Permission denied");
}

TEST_F(UnsavedWizard, AHiveAnotherProgramHoldsIsNamedAfterAFewSeconds) {
    // The lock is on a file beside the hive, not on the hive itself, and is held until the test
    // ends, so waiting cannot help the wizard.
    HeldFileLock held(hive() + ".lock");
    ASSERT_TRUE(held.held());
    submitExpecting(hive() + ".lock is held by another program");
}

// Sends the printed form to a PDF in the sandbox, named through an environment variable. The
// destructor unsets it, so later tests in the same process do not print to a path that is gone.
class PrintedWizard : public Wizard {
  protected:
    PrintedWizard() {
        pdf_ = sandbox_.path() / "form.pdf";
        setenv("ZENTRIVO_PRINT_FILE", pdf_.c_str(), 1);
        GetRegOptions().splashdelay = "0";
        GetRegOptions().connect = "no";
    }
    ~PrintedWizard() override { unsetenv("ZENTRIVO_PRINT_FILE"); }
    fs::path pdf_;
};

TEST_F(PrintedWizard, ConnectNoWritesTheQueryAndPrintsTheFormForMail) {
    // Cancel for the first print and consent for the second, so the form is printed only when the
    // choice is offered again.
    ScriptedPrintDialog printDialog({false, true});
    WizardScript script;
    submitFrom(script);
    std::vector<std::string> texts;
    auto printAndMail = [&](HWND error) {
        texts.push_back(textOf(error, IDC_CONNECT_ERROR_TEXT));
        click(error, IDC_PRINT_AND_MAIL);
        click(error, IDC_CONNECT_ERROR_OK);
    };
    // The same step is queued twice, because the error dialog comes back after the print dialog's
    // Cancel.
    script.on(IDC_CONNECT_ERROR_OK, printAndMail).on(IDC_CONNECT_ERROR_OK, printAndMail);
    testing::internal::CaptureStdout();
    pages_.RunSplash();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(script.finished());
    // The print dialog's Cancel brings the same choice back, with its text.
    const std::string noConnect = message(634) + message(127);
    EXPECT_EQ(texts, (std::vector<std::string>{noConnect, noConnect}));
    EXPECT_EQ(printDialog.asked, 2u);
    // With connect set to no, the query goes to the console instead of to a server.
    EXPECT_NE(log.find("firstName=Ada&"), std::string::npos) << log;
    EXPECT_NE(log.find("\nOS: Windows Regression OS\nVersion: Windows Regression Version\n"),
              std::string::npos);
    ASSERT_TRUE(fs::exists(pdf_));
    // The final "-" makes pdftotext write to stdout, where outputOf picks it up.
    std::string text = TestProgram::outputOf({"pdftotext", "-layout", pdf_.string(), "-"});
    EXPECT_NE(text.find("Ada"), std::string::npos) << text;
    EXPECT_NE(text.find("1 Main Street"), std::string::npos) << text;
    const fs::path page = sandbox_.path() / "page";
    ProgramStart pdftoppm;
    // With -singlefile the picture gets no page number in its name, so it is page.png, the name
    // read below. The resolution must stay at 40, or the picture no longer has the golden image's
    // size.
    pdftoppm.arguments = {"pdftoppm",    "-r",          "40",         "-png",
                          "-singlefile", pdf_.string(), page.string()};
    ASSERT_TRUE(
        TestProgram::run(pdftoppm, TestProgram::keptOutput(), std::chrono::minutes(1)).succeeded());
    expectLooksLikeGolden(QImage(QString::fromStdString(page.string() + ".png")), ZV_GOLDEN_DIR,
                          "printed-form-enu");
}

TEST_F(Wizard, ClosingTheSplashAsksAndNoRestartsTheWait) {
    // Short, because after Stay the wait has to run out by itself to bring up the contact page.
    GetRegOptions().splashdelay = "1";
    WizardScript script;
    script.on(SPLASH, [](HWND splash) { WindowHandles::widget(splash)->close(); })
        .on(IDC_EXIT_STAY, [](HWND exit) { click(exit, IDC_EXIT_STAY); });
    exitFrom(script, IDC_CONTACT_NEXT);
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());

    WizardScript leaving;
    leaving.on(SPLASH, [](HWND splash) { WindowHandles::widget(splash)->close(); })
        .on(IDC_EXIT_LEAVE, [](HWND exit) {
            CheckDlgButton(exit, IDC_REMIND_LATER, BST_UNCHECKED);
            click(exit, IDC_EXIT_LEAVE);
        });
    // Long, so that the run can only have ended through the exit dialog and not because the splash
    // gave way to the next page.
    GetRegOptions().splashdelay = "60";
    pages_.RunSplash();
    EXPECT_TRUE(leaving.finished());
}

TEST_F(Wizard, EscapeDoesNothingAndNothingIsChosenForTheBuyer) {
    GetRegOptions().splashdelay = "0";
    WizardScript script;
    bool stillOpen = false;
    script.on(IDC_CONTACT_NEXT, [&](HWND page) {
        // CB_ERR means that the list has no selected entry. The country is the one list here that
        // does start with a choice.
        EXPECT_EQ(SendMessageA(GetDlgItem(page, IDC_PREFIX), CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(GetDlgItem(page, IDC_SUFFIX), CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(GetDlgItem(page, IDC_STATE), CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(textOf(page, IDC_COUNTRY), "United States");
        pressKey(page, Qt::Key_Escape);
        // Lets a close that Escape might have queued take effect before the page's visibility is
        // read.
        QApplication::processEvents();
        stillOpen = IsWindowVisible(page);
        fillContactPage(page);
        // An index of -1 clears the selection, so the prefix is the only thing missing from an
        // otherwise complete page.
        SendMessageA(GetDlgItem(page, IDC_PREFIX), CB_SETCURSEL, WPARAM(-1), 0);
        click(page, IDC_CONTACT_NEXT);
        click(page, IDC_CONTACT_EXIT);
    });
    script.on(IDC_EXIT_LEAVE, [](HWND exit) {
        CheckDlgButton(exit, IDC_REMIND_LATER, BST_UNCHECKED);
        click(exit, IDC_EXIT_LEAVE);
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
    script.on(IDC_CONTACT_NEXT, [&](HWND page) {
        // Both fields are bad before either is left, so putting the focus back on the city makes
        // the street lose it, which could set off a second message.
        type(page, IDC_CITY, "Spring|field");
        type(page, IDC_STREET, "1 Main | Street");
        leave(page, IDC_CITY);
        focus = focusedId(page);
        // The focus put back by the check is not the buyer leaving a field.
        QFocusEvent moved(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(controlOf(page, IDC_STREET), &moved);
        QApplication::processEvents();
        click(page, IDC_CONTACT_EXIT);
    });
    script.on(IDC_EXIT_LEAVE, [](HWND exit) {
        CheckDlgButton(exit, IDC_REMIND_LATER, BST_UNCHECKED);
        click(exit, IDC_EXIT_LEAVE);
    });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(boxes_.shown, (std::vector<std::string>{message(IDS_PIPE_OR_BACKSLASH)}));
    EXPECT_EQ(focus, IDC_CITY);
}

TEST_F(Wizard, BackToTheStartKeepsThisRunsEntriesAndLongCountryNames) {
    GetRegOptions().splashdelay = "0";
    GetRegOptions().connect = "no";
    // A saved name that differs from the typed one tells apart a page filled from this run from
    // one filled again from the registry.
    WriteRegistryString("General", "firstName", "Saved");
    std::string again;
    WizardScript script;
    script
        .on(IDC_CONTACT_NEXT,
            [](HWND page) {
                fillContactPage(page);
                type(page, IDC_FIRST_NAME, "Grace");
                choose(page, IDC_COUNTRY, "Central Africa Republic");
                click(page, IDC_CONTACT_NEXT);
            })
        .on(IDC_SUBMIT, [](HWND survey) { click(survey, IDC_SURVEY_BACK); })
        .on(IDC_CONTACT_NEXT,
            [&](HWND page) {
                // The test enables Back itself, so the way back to the splash does not hang on
                // whether the page offers the button here.
                EnableWindow(GetDlgItem(page, IDC_CONTACT_BACK), TRUE);
                click(page, IDC_CONTACT_BACK);
            })
        .on(IDC_CONTACT_NEXT, [&](HWND page) {
            // The third visit to the contact page: "Grace" and the full country name must come
            // back, neither "Saved" nor a shortened name.
            again = textOf(page, IDC_FIRST_NAME) + "/" + textOf(page, IDC_COUNTRY);
            click(page, IDC_CONTACT_EXIT);
        });
    script.on(IDC_EXIT_LEAVE, [](HWND exit) {
        CheckDlgButton(exit, IDC_REMIND_LATER, BST_UNCHECKED);
        click(exit, IDC_EXIT_LEAVE);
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
    script.on(IDC_CONTACT_NEXT, [&](HWND page) {
        // Only the count is looked at: the list must be filled under the Japanese language as
        // well.
        prefixes = SendMessageA(GetDlgItem(page, IDC_PREFIX), CB_GETCOUNT, 0, 0);
        click(page, IDC_CONTACT_EXIT);
    });
    script.on(IDC_EXIT_LEAVE, [](HWND exit) {
        CheckDlgButton(exit, IDC_REMIND_LATER, BST_UNCHECKED);
        click(exit, IDC_EXIT_LEAVE);
    });
    pages_.RunSplash();
    // The language is shared by the process, so English is set again before the checks and before
    // other tests run.
    SetCurrentLanguage(new CRegLanguageEnglish);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(prefixes, 5);
}

TEST_F(Wizard, ExitDialogKeepsItsBoxAndWarnsWhenNoReminderCanBeWritten) {
    GetRegOptions().splashdelay = "0";
    // Without a program to start, a reminder cannot be written, which is what brings the warning
    // at the end.
    Reminder::SetProgram("", {});
    WizardScript script;
    // Starts as true, so the test also fails if the second exit dialog never opens.
    bool checkedAgain = true;
    script.on(IDC_CONTACT_NEXT, [](HWND page) { click(page, IDC_CONTACT_EXIT); })
        .on(IDC_EXIT_STAY,
            [](HWND exit) {
                CheckDlgButton(exit, IDC_REMIND_LATER, BST_UNCHECKED);
                click(exit, IDC_EXIT_STAY);
            })
        .on(IDC_CONTACT_NEXT, [](HWND page) { click(page, IDC_CONTACT_EXIT); })
        .on(IDC_EXIT_LEAVE, [&](HWND exit) {
            // The first exit dialog was left with the box cleared, and the second must open the
            // same way. It is then checked again, because only a requested reminder can fail.
            checkedAgain = IsDlgButtonChecked(exit, IDC_REMIND_LATER) == BST_CHECKED;
            CheckDlgButton(exit, IDC_REMIND_LATER, BST_CHECKED);
            click(exit, IDC_EXIT_LEAVE);
        });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(checkedAgain);
    EXPECT_EQ(boxes_.shown, (std::vector<std::string>{message(IDS_REMINDER_FAILED)}));
}

TEST_F(Wizard, EscapeDoesNothingOnTheConnectionErrorDialog) {
    WizardScript script;
    bool open = false;
    script.on(IDC_CONNECT_ERROR_OK, [&](HWND error) {
        pressKey(error, Qt::Key_Escape);
        QApplication::processEvents();
        open = IsWindowVisible(error);
        click(error, IDC_CONNECT_ERROR_CANCEL);
    });
    // Opens the error dialog alone, without the pages before it; the text does not matter here.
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
    // The list is shown with a blank before each product, hence the expected " ZNV-1 ZNV-2".
    GetSysInfoRecord()->ProductsFromCommandLine({"ZNV-1", "ZNV-2"});
    WizardScript script;
    std::vector<std::string> values;
    script.on(IDC_PHONE_FORM_NEXT, [&](HWND form) {
        // The order of the ids is the order of the expected values below. The fields this test
        // gave no value for come out empty, the location shows what SetQ10 stored, and the client
        // number is the registration number.
        for (int id : {IDC_PHONE_FORM_PRODUCT_NAME, IDC_PHONE_FORM_PRODUCTS, IDC_PHONE_FORM_EMAIL,
                       IDC_PHONE_FORM_EMAIL_MESSAGE, IDC_PHONE_FORM_REASON, IDC_PHONE_FORM_INDUSTRY,
                       IDC_PHONE_FORM_EMPLOYEES, IDC_PHONE_FORM_OS, IDC_PHONE_FORM_OS_VERSION,
                       IDC_PHONE_FORM_LOCATION, IDC_PHONE_FORM_CLIENT_NUMBER})
            values.push_back(textOf(form, id));
        click(form, IDC_PHONE_FORM_NEXT);
    });
    EXPECT_EQ(pages_.RunPhoneForm(), IDC_PHONE_FORM_NEXT);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(values, (std::vector<std::string>{"Zentrivo", " ZNV-1 ZNV-2", "ada@example.org", "",
                                                "", "", "", "", "", "9", "0123456789ABCDE"}));
}

// The message ends with the number the product-description file gives for
// the country chosen on the contact page (not the locale's); with no number
// it ends with the message's own blank, and a country whose numbers go by
// the UI language adds " " when none is given for it.
TEST_F(Wizard, PhoneFormCallsTheNumberOfTheChosenCountry) {
    // Belgium has a row for French only, so under English it counts as a country without a number.
    const std::vector<std::string> demo = {
        "phone1 US: +1 800 555 0100", "phone1 CA: +1 800 555 0101", "phone1 BE fra: +32 0 0002"};
    struct Case {
        // Null means that the run has no product-description file at all.
        const std::vector<std::string>* lines;
        const char* country;
        int index;
        std::string number;
    } cases[] = {
        {&demo, "Canada", 27, "+1 800 555 0101"},
        {&demo, "Belgium", 14, " "}, // English: no row
        {nullptr, "Canada", 27, ""},
        {nullptr, "Belgium", 14, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.country) + (c.lines ? " with numbers" : " without"));
        if (c.lines)
            SetRegDataFile(std::make_unique<CRegDataFile>(*CRegDataFile::Write(*c.lines)));
        else
            ReleaseRegDataFile();
        GetRegRecord()->GetAddressFields().SetCountry(c.country, c.index);
        WizardScript script;
        std::string call;
        script.on(IDC_PHONE_FORM_NEXT, [&](HWND form) {
            call = textOf(form, IDC_PHONE_FORM_MESSAGE);
            click(form, IDC_PHONE_FORM_NEXT);
        });
        EXPECT_EQ(pages_.RunPhoneForm(), IDC_PHONE_FORM_NEXT);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(call, message(IDS_PHONE_SEQUENCE) + c.number);
    }
}

TEST_F(Wizard, LeavingAFieldChecksItAndForgetsAnAcceptedAnswer) {
    GetRegOptions().splashdelay = "0";
    WizardScript script;
    std::vector<std::string> leavingName, postal;
    script.on(IDC_CONTACT_NEXT, [&](HWND page) {
        // Breaks two rules at once, and leaving the field reports both: the bar with 125, then the
        // digit with 133.
        type(page, IDC_FIRST_NAME, "A|1");
        leave(page, IDC_FIRST_NAME);
        leavingName = boxes_.shown;
        boxes_.shown.clear();
        fillContactPage(page);
        type(page, IDC_POSTAL_CODE, "6270");
        type(page, IDC_EMAIL, "");
        // NO accepts the short zip and the check goes on; YES goes back to mend the empty e-mail,
        // so the page stays open with the zip accepted.
        boxes_.answers = {NO, YES};
        click(page, IDC_CONTACT_NEXT); // keeps the short zip, then stays for the e-mail
        // Leaving the field again withdraws that acceptance, although its text has not changed.
        leave(page, IDC_POSTAL_CODE);
        boxes_.answers = {YES};
        click(page, IDC_CONTACT_NEXT); // the zip is questioned again
        postal = boxes_.shown;
        click(page, IDC_CONTACT_EXIT);
    });
    script.on(IDC_EXIT_LEAVE, [](HWND exit) {
        CheckDlgButton(exit, IDC_REMIND_LATER, BST_UNCHECKED);
        click(exit, IDC_EXIT_LEAVE);
    });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(leavingName, (std::vector<std::string>{message(125), message(133)}));
    // The first click asks about the zip and the e-mail. The second asks about the zip again, and
    // its YES stops the check before the e-mail, so there are three boxes and not four.
    EXPECT_EQ(postal, (std::vector<std::string>{message(136), message(115), message(136)}));
}

TEST_F(Wizard, TheServerMayRedirectToItself) {
    GetRegOptions().splashdelay = "0";
    // The reply must name the peer's own port, which is known only once the peer has been built
    // around this handler. The value is filled in before the wizard starts, so the first request
    // already finds it; being atomic, it can be read from another thread.
    std::atomic<int> self{0};
    const std::string script = CRegPoster::SCRIPT_PATH;
    LoopbackPeer peer([&](PeerConnection& c, int index) {
        c.readRequest();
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
    wizard.on(IDC_THANK_YOU_EXIT, [](HWND thanks) { click(thanks, IDC_THANK_YOU_EXIT); });
    pages_.RunSplash();
    EXPECT_TRUE(wizard.finished()) << wizard.remaining();
    // One request that is redirected and one that is accepted; more would mean that the redirect
    // was followed again or the posting repeated.
    ASSERT_EQ(peer.requests().size(), 2u);
    EXPECT_TRUE(peer.requests()[1].starts_with("GET /again" + script)) << peer.requests()[1];
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown[0];
}
