// The program's dialog templates, by resource id, from which
// CreateDialogParamA makes dialogs. Compiled into the program: each layer
// installs its own at start-up or before first use; any thread may install
// and look up.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <optional>
#include <string>
#include <vector>

// A control of a template: its window class ("Button" or "Static"), id,
// text (Windows-1252), style (WS_*, BS_* or SS_*) and rectangle in dialog
// units.
struct DialogItem {
    std::string className;
    int id;
    std::string text;
    DWORD style;
    int x, y, width, height;
};

// A dialog: caption, style, font, position from the owner's client origin and
// size of the client area in dialog units, and its controls. A dialog unit
// across is a quarter, and down an eighth, of the font's base unit.
struct DialogTemplate {
    std::string caption;
    DWORD style;
    int pointSize;
    std::string faceName;
    int x, y, width, height;
    std::vector<DialogItem> items;
};

class DialogTemplates {
  public:
    // Adds the template, replacing one of the same id.
    static void install(WORD id, DialogTemplate dialog);
    static void remove(WORD id);
    static std::optional<DialogTemplate> find(WORD id);
};
