// A modal dialog made from a dialog template and run by a dialog procedure,
// on a QDialog. It turns Qt's events into the procedure's messages: button
// clicks, the Escape key and the close box into WM_COMMAND, painting into
// WM_PAINT, activation into WM_QUERYNEWPALETTE. Main thread only; it owns its
// controls and the paint context while it is being painted.
#pragma once

#include "platform/dialog/DialogTemplate.h"
#include "platform/dialog/DialogUnits.h"
#include "platform/dialog/WinUser.h"

#include <QDialog>

#include <map>

class QPaintEvent;

class DialogWindow : public QDialog {
public:
    DialogWindow(const DialogTemplate &dialog, DLGPROC procedure, LPARAM param, QWidget *owner);
    ~DialogWindow() override;

    // The window a handle names when it is a dialog of ours, else NULL.
    static DialogWindow *fromHandle(HWND window);

    HWND handle();
    // Sends WM_INITDIALOG, then shows the dialog modally unless the procedure
    // has already ended it; the value given to EndDialog.
    INT_PTR run();
    void end(INT_PTR result);
    QWidget *control(int id) const;
    // Hands the message to the dialog procedure as if it had been sent.
    INT_PTR deliver(UINT message, WPARAM wParam, LPARAM lParam) { return send(message, wParam, lParam); }

    // Outer size and position of the window; before it is first shown its
    // frame is not known and counts as nothing.
    void setFrameGeometry(int x, int y, int width, int height);

    // The paint context while WM_PAINT is being handled, made on the first call.
    HDC beginPaint(PAINTSTRUCT &paint);
    void endPaint(HDC dc);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void reject() override;

private:
    void addControl(const DialogControl &control, const DialogUnits &units);
    INT_PTR send(UINT message, WPARAM wParam, LPARAM lParam);
    void command(int id);

    DLGPROC procedure_;
    LPARAM param_;
    std::map<int, QWidget *> controls_;
    bool ended_ = false;
    INT_PTR result_ = 0;
    QPaintEvent *paintEvent_ = nullptr;
    HDC paintDc_ = nullptr;
};
