/*
 * Runs real modal dialogs built from one in-memory template and checks data exchange, nested
 * dialogs and posted messages. DoModal blocks, so each test that needs a button pressed arranges
 * it with clickWhenShown beforehand; the function passed along works on the open window before the
 * click. The fixture makes the Qt application and selects the template's module before each test,
 * and NameDialog records what its handlers saw for the checks after DoModal.
 */
#include "platform/mfc/CDialog.h"
#include "platform/dialog/QtApplication.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WinUser.h"
#include "platform/dialog/WindowHandles.h"
#include "platform/dialog/testsupport/ModalDialogs.h"
#include "platform/mfc/AfxResources.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Built on first use and not freed, so its instance handle stays valid for every test that selects
// it.
ResourceModule& module() {
    static ResourceModule* resources = [] {
        auto* made = new ResourceModule;
        made->addDialog(
            100,
            DialogTemplate{
                "Test",
                DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION,
                8,
                "MS Sans Serif",
                0,
                0,
                200,
                80,
                {{DialogControlKind::Edit, 10, "", child, 5, 5, 100, 12},
                 {DialogControlKind::CheckBox, 11, "Remind me", child, 5, 20, 100, 10},
                 {DialogControlKind::PushButton, 12, "Next", child, 5, 40, 50, 14},
                 {DialogControlKind::PushButton, IDOK, "OK", child, 60, 40, 50, 14},
                 {DialogControlKind::PushButton, IDCANCEL, "Cancel", child, 115, 40, 50, 14}}});
        return made;
    }();
    return *resources;
}

class NameDialog : public CDialog {
  public:
    NameDialog() : CDialog(100) { MapCommand(12, &NameDialog::OnNext); }
    void DoDataExchange(CDataExchange* exchange) override {
        DDX_Text(exchange, 10, name, 4);
        // An empty name fails only on the way from the controls to the members; filling the dialog
        // with an empty name is allowed.
        if (exchange->m_bSaveAndValidate && name.IsEmpty())
            exchange->Fail(); // focuses the field just exchanged
        DDX_Check(exchange, 11, remind);
    }
    void OnNext() {
        nestedResult = nested ? nested() : 0;
        EndDialog(1082);
        // Read while the handler is still running, so it shows that EndDialog itself hides the
        // window, not the later return from DoModal.
        hiddenAtOnce = !IsWindowVisible();
    }
    bool IsWindowVisible() { return WindowHandles::widget(m_hWnd)->isVisible(); }

    CString name = "Ann";
    int remind = 1;
    std::function<INT_PTR()> nested;
    // Neither 0 nor IDCANCEL, so a handler that did not run cannot pass for one that did.
    INT_PTR nestedResult = -5;
    bool hiddenAtOnce = false;
};

class CDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QtApplication::ensure();
        AfxSetResourceHandle(module().instance());
    }
    void TearDown() override { AfxSetResourceHandle(nullptr); }
};

} // namespace

TEST_F(CDialogTest, ExchangesDataAndFocusesAFailingField) {
    NameDialog dialog;
    QString shown, typed;
    bool checked = false;
    clickWhenShown("OK", [&](QWidget& window) {
        auto* edit = window.findChild<QLineEdit*>();
        shown = edit->text();
        edit->end(false);
        // "Annie" would be 5 bytes; the expected text shows the whole insertion refused, not cut
        // to "Anni".
        edit->insert("ie"); // the field takes 4 bytes
        typed = edit->text();
        checked = IsDlgButtonChecked(WindowHandles::handleOf(&window), 11) == BST_CHECKED;
        // Set by the program, not typed, so this longer text tests the limit in the exchange back:
        // name receives "Bart".
        edit->setText(QString::fromUtf8("Bartholomew"));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, "Ann");
    EXPECT_EQ(typed, "Ann");
    EXPECT_TRUE(checked);
    EXPECT_EQ(dialog.name.str(), "Bart"); // at most 4 bytes
    EXPECT_EQ(dialog.remind, 1);

    NameDialog empty;
    bool focused = false;
    clickWhenShown("OK", [&](QWidget& window) {
        window.findChild<QLineEdit*>()->clear();
        // Runs after the first OK has failed on the cleared field. It notes the focus while the
        // dialog is still open, then fills the field and presses OK again, without which DoModal
        // would not return.
        QTimer::singleShot(50, [&window, &focused] {
            focused = window.focusWidget() == window.findChild<QLineEdit*>() && window.isVisible();
            window.findChild<QLineEdit*>()->setText("x");
            for (auto* button : window.findChildren<QAbstractButton*>())
                if (button->text() == "OK")
                    button->click();
        });
    });
    EXPECT_EQ(empty.DoModal(), IDOK);
    EXPECT_TRUE(focused);
}

TEST_F(CDialogTest, HandlersRunNestedDialogsAndEndHidesAtOnce) {
    NameDialog outer;
    // The inner click is arranged only when the handler runs, just before the inner dialog opens,
    // so it does not meet the outer one.
    outer.nested = [] {
        NameDialog inner;
        clickWhenShown("Cancel");
        return inner.DoModal();
    };
    clickWhenShown("Next");
    EXPECT_EQ(outer.DoModal(), 1082);
    EXPECT_EQ(outer.nestedResult, IDCANCEL);
    EXPECT_TRUE(outer.hiddenAtOnce);
}

TEST_F(CDialogTest, PostedMessagesArriveInOrderFromAnyThread) {
    struct Recorder : NameDialog {
        BOOL OnInitDialog() override {
            // The thread is joined before initialization goes on, so all 20 messages and the close
            // are posted by then. WM_CLOSE comes last: if it overtook the others, seen would be
            // short.
            std::thread([window = m_hWnd] {
                for (UINT n = 0; n < 20; ++n)
                    PostMessageA(window, 0x8000 + n, n, 0);
                PostMessageA(window, WM_CLOSE, 0, 0);
            }).join();
            return NameDialog::OnInitDialog();
        }
        BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message >= 0x8000) {
                seen.push_back(static_cast<int>(wParam));
                return TRUE;
            }
            // WM_CLOSE is below 0x8000 and reaches the base class, which ends the dialog with
            // IDCANCEL.
            return NameDialog::OnMessage(message, wParam, lParam);
        }
        std::vector<int> seen;
    } dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    std::vector<int> expected(20);
    for (int n = 0; n < 20; ++n)
        expected[n] = n;
    EXPECT_EQ(dialog.seen, expected);
}
