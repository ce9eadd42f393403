// Maps HWND values to the Qt widgets that stand for windows and controls.
// A handle is an opaque number given out on first use; it stops naming
// anything once its widget is destroyed. Main thread only; owns no widget.
#pragma once

#include "platform/kernel/WinTypes.h"

class QWidget;

class WindowHandles {
  public:
    // The widget's handle, given out on first use; NULL for no widget.
    static HWND handleOf(QWidget* widget);
    // The widget a handle names, or NULL (also after the widget has gone).
    static QWidget* widget(HWND window);
};
