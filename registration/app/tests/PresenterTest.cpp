#include "registration/testsupport/RegTestSupport.h"

#include "registration/app/RegOptions.h"
#include "registration/app/RegPresenter.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/app/RegisterLater.h"
#include "registration/app/WizardDialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Answers the wizard's dialogs from lists and records the order they ran in.
class ScriptedDialogs : public WizardDialogs {
  public:
    // Installing returns the dialogs that were active before; the destructor puts them back, so
    // these objects must be destroyed in reverse order of creation.
    ScriptedDialogs() { previous_ = install(this); }
    ~ScriptedDialogs() override { install(previous_); }

    void RunSplash() override { ran.push_back("splash"); }
    int RunExitConfirmation() override { return next("exit", exitAnswers); }
    int RunPhoneForm() override { return next("phone", {}); }
    int RunPhoneExit() override { return next("phone-exit", phoneExitAnswers); }
    int RunThankYou() override { return next("thank-you", {}); }
    int RunConnectError(const CString& text) override {
        texts.push_back(text.str());
        return next("connect-error", connectErrorAnswers);
    }
    // Choices are reused in a circle, unlike the answer lists, which are used up: one PrintByMail
    // serves every round of a test. An empty list gives None.
    ConnectionChoice GetConnectionChoice() override {
        return choices.empty() ? ConnectionChoice::None : choices[choice_++ % choices.size()];
    }
    int PrintRegistration() override { return next("print", printResults); }
    void CloseSurveyPage() override { ran.push_back("close-page"); }
    void SubmitAgain() override { ran.push_back("submit-again"); }
    int RunConnectionType() override { return next("connection-type", {}); }

    std::vector<int> exitAnswers, phoneExitAnswers, connectErrorAnswers, printResults;
    std::vector<ConnectionChoice> choices;
    std::vector<std::string> ran, texts;

  private:
    // Records the name, then takes the first answer off the list. An empty list answers IDOK, so a
    // test that needs the dialog loop to end must script the closing answer. For printing, IDOK is
    // 1 and equals PRINT_CANCELLED, so a test that prints should list each result.
    int next(const char* name, std::vector<int>& answers) {
        ran.push_back(name);
        if (answers.empty())
            return IDOK;
        int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    // Lets callers pass {} for dialogs without scripted answers; inside, answers is an lvalue, so
    // the call goes to the overload above and does not recurse.
    int next(const char* name, std::vector<int>&& answers) { return next(name, answers); }
    std::size_t choice_ = 0;
    WizardDialogs* previous_;
};

// Sets options for one test and puts the defaults back.
class OptionsFor {
  public:
    // The copy is taken in the initializer list, before the body changes the three options, and
    // the destructor restores the whole set.
    OptionsFor(const char* connect, const char* thankyou, const char* javaconnect)
        : saved_(GetRegOptions()) {
        GetRegOptions().connect = connect;
        GetRegOptions().thankyou = thankyou;
        GetRegOptions().javaconnect = javaconnect;
    }
    ~OptionsFor() { GetRegOptions() = saved_; }

  private:
    RegOptions saved_;
};

} // namespace

TEST(Presenter, ShowsEachThrownIdAsItsBox) {
    RegSandbox sandbox;
    struct Case {
        int id;
        UINT buttons;
        int answer;
    } cases[] = {
        {102, MB_OK, IDOK},     {109, MB_OK, IDOK},     {114, MB_OK, IDOK},
        {115, MB_YESNO, IDYES}, {123, MB_OK, IDOK},     {124, MB_YESNO, IDNO},
        {125, MB_OK, IDOK},     {133, MB_OK, IDOK},     {134, MB_OK, IDOK},
        {136, MB_YESNO, IDNO},  {601, MB_YESNO, IDYES}, {602, MB_YESNO, IDNO},
        {603, MB_YESNO, IDNO},  {605, MB_OK, IDOK},     {606, MB_OK, IDOK},
        {935, MB_OK, IDOK},
    };
    for (const Case& c : cases) {
        ScriptedBoxes boxes({c.answer});
        CRegException exception(c.id);
        EXPECT_EQ(ReportRegException(&exception), c.answer) << c.id;
        ASSERT_EQ(boxes.shown.size(), 1u) << c.id;
        EXPECT_EQ(boxes.shown[0].caption, "Zentrivo Product Registration");
        EXPECT_EQ(boxes.shown[0].type, MB_ICONEXCLAMATION | c.buttons) << c.id;
        EXPECT_EQ(boxes.shown[0].text, LoadRegString(c.id).str());
        EXPECT_FALSE(boxes.shown[0].text.empty()) << c.id;
    }
    // The loop compares texts with LoadRegString itself; this literal ties at least one id to its
    // actual wording.
    EXPECT_EQ(LoadRegString(606).str(), "Suffix is a required field.");
}

TEST(Presenter, ShowsNothingForTheOtherIds) {
    RegSandbox sandbox;
    ScriptedBoxes boxes;
    // For these ids the presenter returns 0, which none of the scripted button answers above
    // equals, so a caller can tell that no box was shown.
    for (int id : {101, 110, 116, 128, 564, 604, 1048, 1051}) {
        CRegException exception(id);
        EXPECT_EQ(ReportRegException(&exception), 0) << id;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(Presenter, ExitSequenceGivesTheDialogsAnswer) {
    RegSandbox sandbox;
    ScriptedDialogs dialogs;
    dialogs.exitAnswers = {IDC_EXIT_LEAVE};
    CRegException exception(IDS_EXIT_CONFIRMATION);
    EXPECT_EQ(ReportRegException(&exception), IDC_EXIT_LEAVE);
    EXPECT_EQ(dialogs.ran, (std::vector<std::string>{"exit"}));
}

TEST(Presenter, PhoneSequenceRepeatsOnEveryBack) {
    RegSandbox sandbox;
    ScriptedDialogs dialogs;
    // Two Back answers and one Next give three rounds of form and exit information, and only then
    // the thank-you dialog.
    dialogs.phoneExitAnswers = {IDC_PHONE_EXIT_BACK, IDC_PHONE_EXIT_BACK, IDC_PHONE_EXIT_NEXT};
    CRegException exception(IDS_PHONE_SEQUENCE);
    EXPECT_TRUE(exception.GetText().IsEmpty());
    // The result is that of the exit information; the thank-you dialog ran later and answered
    // IDOK, but its answer is not passed on.
    EXPECT_EQ(ReportRegException(&exception), IDC_PHONE_EXIT_NEXT);
    EXPECT_EQ(dialogs.ran, (std::vector<std::string>{"phone", "phone-exit", "phone", "phone-exit",
                                                     "phone", "phone-exit", "thank-you"}));
}

TEST(Presenter, ConnectionErrorShowsTheDetailFirst) {
    RegSandbox sandbox;
    ScriptedDialogs dialogs;
    dialogs.connectErrorAnswers = {IDC_CONNECT_ERROR_CANCEL};
    CRegException exception(IDS_CONNECTION_ERROR, CRegException::Detail::Before,
                            "DNS resolution failed.");
    EXPECT_EQ(ReportRegException(&exception), IDC_CONNECT_ERROR_CANCEL);
    // The detail is followed by a blank that would separate it from the message's own text; here
    // nothing comes after it.
    EXPECT_EQ(dialogs.texts, (std::vector<std::string>{"DNS resolution failed. "}));
    EXPECT_EQ(dialogs.ran, (std::vector<std::string>{"connect-error"})); // Cancel: no action
}

TEST(Presenter, FailedPrintingKeepsTheBuyerInTheDialog) {
    RegSandbox sandbox;
    ScriptedDialogs dialogs;
    dialogs.connectErrorAnswers = {IDC_CONNECT_ERROR_OK, IDC_CONNECT_ERROR_OK};
    dialogs.choices = {WizardDialogs::ConnectionChoice::PrintByMail};
    // The first printing fails, so the dialog opens again; the second succeeds and closes the
    // survey page. Both rounds use the same single choice.
    dialogs.printResults = {-1, 0};
    CRegException exception(IDS_CONNECTION_ERROR, CRegException::Detail::Before, "x");
    EXPECT_EQ(ReportRegException(&exception), IDC_CONNECT_ERROR_OK);
    EXPECT_EQ(dialogs.ran, (std::vector<std::string>{"connect-error", "print", "connect-error",
                                                     "print", "close-page"}));
    // After a failure the second dialog shows the printer message in place of the original detail.
    EXPECT_EQ(dialogs.texts.at(1), "A printer connection for your computer cannot be found. ");
}

TEST(Presenter, CancelledPrintDialogReturnsToTheDialogWithItsText) {
    RegSandbox sandbox;
    ScriptedDialogs dialogs;
    // The second answer ends the loop: the dialog returns after the cancelled printing, and
    // IDCANCEL then leaves it without another action.
    dialogs.connectErrorAnswers = {IDC_CONNECT_ERROR_OK, IDCANCEL};
    dialogs.choices = {WizardDialogs::ConnectionChoice::PrintByMail};
    dialogs.printResults = {PRINT_CANCELLED};
    CRegException exception(IDS_CONNECTION_ERROR, CRegException::Detail::Before, "x");
    ReportRegException(&exception);
    ASSERT_EQ(dialogs.texts.size(), 2u);
    // A cancelled print dialog is no failure, so the text must stay as it was, unlike after a
    // printing error.
    EXPECT_EQ(dialogs.texts.at(1), dialogs.texts.at(0));
}

TEST(Presenter, SubmitNowClicksSubmitAgain) {
    RegSandbox sandbox;
    ScriptedDialogs dialogs;
    dialogs.connectErrorAnswers = {IDC_CONNECT_ERROR_OK};
    dialogs.choices = {WizardDialogs::ConnectionChoice::SubmitNow};
    CRegException exception(IDS_CONNECTION_ERROR, CRegException::Detail::Before, "x");
    ReportRegException(&exception);
    // The page is not closed here, since Submit still has to run on it.
    EXPECT_EQ(dialogs.ran, (std::vector<std::string>{"connect-error", "submit-again"}));
}

TEST(Presenter, PromptLaterUnderEachConnectOption) {
    // The lists hold what runs between the connection-error dialog and the closing of the page.
    // Only connect=no brings anything: thank-you if thankyou is yes, then the connection type if
    // javaconnect is yes. With "Yes" or "direct" the other two options have no effect.
    struct Case {
        const char *connect, *thankyou, *javaconnect;
        std::vector<std::string> after;
    } cases[] = {
        {"no", "yes", "yes", {"thank-you", "connection-type"}},
        {"no", "yes", "no", {"thank-you"}},
        {"no", "no", "yes", {"connection-type"}},
        {"Yes", "yes", "yes", {}},
        {"direct", "yes", "yes", {}},
    };
    for (const Case& c : cases) {
        RegSandbox sandbox;
        fs::create_directories(sandbox.path() / "bin");
        // ScheduleRegisterLater gives up unless a regular file of this name lies beside the
        // wizard's path. The wizard file itself need not exist, as only its path is used.
        std::ofstream(sandbox.path() / "bin" / "rgxStart") << "#!/bin/sh\n";
        Reminder::SetProgram((sandbox.path() / "bin" / "registration").string(), {});
        OptionsFor options(c.connect, c.thankyou, c.javaconnect);
        ScriptedBoxes boxes;
        ScriptedDialogs dialogs;
        dialogs.connectErrorAnswers = {IDC_CONNECT_ERROR_OK};
        dialogs.choices = {WizardDialogs::ConnectionChoice::PromptLater};
        CRegException exception(IDS_CONNECTION_ERROR, CRegException::Detail::Before, "x");
        ReportRegException(&exception);
        std::vector<std::string> expected{"connect-error"};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        expected.push_back("close-page");
        EXPECT_EQ(dialogs.ran, expected) << c.connect << c.thankyou << c.javaconnect;
        EXPECT_TRUE(boxes.shown.empty());
        // One entry is expected in each case, so the reminder is written whatever the connect
        // option says. The sandbox is new for each case, so earlier entries cannot add to the
        // count.
        EXPECT_EQ(
            std::distance(fs::directory_iterator(sandbox.path() / "config" / "autostart"), {}), 1);
    }
    // Clears the global path, so that later tests can neither schedule nor remove anything through
    // it.
    Reminder::SetProgram("", {});
}

TEST(Presenter, WarnsWhenTheReminderCannotBeWritten) {
    RegSandbox sandbox;
    // The folder does not exist, so the starter is not found, scheduling returns 0 and the warning
    // is due.
    Reminder::SetProgram((sandbox.path() / "no-starter-here" / "registration").string(), {});
    ScriptedBoxes boxes;
    ScheduleReminderOrWarn();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, LoadRegString(IDS_REMINDER_FAILED).str());
    RegOptions saved = GetRegOptions();
    // ScheduleRegisterLater returns 0 for this option as well, so its result alone does not tell a
    // refused reminder from a failed one; the caller has to look at the option too.
    GetRegOptions().registerLater = "no";
    ScheduleReminderOrWarn(); // asked for no reminder: nothing to warn about
    GetRegOptions() = saved;
    // The count is still the one box from the first call, so the second call showed none.
    EXPECT_EQ(boxes.shown.size(), 1u);
    Reminder::SetProgram("", {});
}
