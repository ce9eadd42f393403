// A modal or modeless dialog made from a dialog template and run by a dialog
// procedure, on a QDialog. It turns Qt's events into the procedure's
// messages: button clicks, the Escape key and the close box into WM_COMMAND,
// the user leaving an edit into EN_KILLFOCUS and choosing a list entry into
// CBN_SELCHANGE, painting into WM_PAINT, activation into WM_QUERYNEWPALETTE,
// its timers into WM_TIMER, the items of its system menu, offered as its
// context menu, into WM_SYSCOMMAND, and offers input to
// WM_DIALOG_PRETRANSLATE first. Main thread only; it owns its controls, its timers and the paint
// context while it is being painted.
#pragma once

#include "platform/dialog/DialogTemplate.h"
#include "platform/dialog/DialogUnits.h"
#include "platform/dialog/WinUser.h"

#include <QDialog>

#include <map>
#include <vector>

class QMenu;
class QPaintEvent;
class QTimer;

class DialogWindow : public QDialog {
  public:
    DialogWindow(const DialogTemplate& dialog, DLGPROC procedure, LPARAM param, QWidget* owner);
    ~DialogWindow() override;

    // The window a handle names when it is a dialog of ours, else NULL.
    static DialogWindow* fromHandle(HWND window);

    HWND handle();
    // Sends WM_INITDIALOG, then shows the dialog modally unless the procedure
    // has already ended it; the value given to EndDialog.
    INT_PTR run();
    // Sends WM_INITDIALOG, then shows the dialog without a modal loop.
    void runModeless();
    void end(INT_PTR result);
    QWidget* control(int id) const;
    // Hands the message to the dialog procedure as if it had been sent.
    INT_PTR deliver(UINT message, WPARAM wParam, LPARAM lParam) {
        return send(message, wParam, lParam);
    }

    // Outer size and position of the window; before it is first shown its
    // frame is not known and counts as nothing.
    void setFrameGeometry(int x, int y, int width, int height);

    // The paint context while WM_PAINT is being handled, made on the first call.
    HDC beginPaint(PAINTSTRUCT& paint);
    void endPaint(HDC dc);

    void setTimer(UINT_PTR id, UINT interval);
    bool killTimer(UINT_PTR id);

    // False for a dialog without a system menu.
    bool hasSystemMenu() const { return hasSystemMenu_; }
    void appendToSystemMenu(UINT flags, UINT_PTR id, const char* text);
    void clearSystemMenu() { systemMenu_.clear(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void addControl(const DialogControl& control, const DialogUnits& units);
    INT_PTR send(UINT message, WPARAM wParam, LPARAM lParam);
    void command(int id, WORD code = BN_CLICKED);
    bool pretranslate(QObject* watched, QEvent* event);

    DLGPROC procedure_;
    LPARAM param_;
    std::map<int, QWidget*> controls_;
    bool ended_ = false;
    INT_PTR result_ = 0;
    QPaintEvent* paintEvent_ = nullptr;
    HDC paintDc_ = nullptr;
    std::map<UINT_PTR, QTimer*> timers_;
    struct MenuItem {
        UINT flags;
        UINT_PTR id;
        QString text;
    };
    bool hasSystemMenu_;
    std::vector<MenuItem> systemMenu_;
    QMenu* openMenu_ = nullptr; // the system menu while it is shown
};
