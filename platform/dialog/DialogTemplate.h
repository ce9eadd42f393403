// A dialog as a program's resources describe it: caption, style, font and
// size in dialog units, and its controls. Plain data, compiled into each
// program; any thread may read it.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <string>
#include <vector>

enum class DialogControlKind {
    PushButton, // BS_PUSHBUTTON or BS_DEFPUSHBUTTON in its style
    Static,     // a text label, or an etched line (SS_ETCHEDHORZ)
    Edit,       // a one-line entry field
    RadioButton,
    CheckBox,
    GroupBox,
    ComboBox, // a drop-down list (CBS_SORT: kept in alphabetical order)
    Last = ComboBox
};

struct DialogControl {
    DialogControlKind kind;
    int id;
    std::string text;        // Windows-1252
    DWORD style;             // WS_*, BS_*
    int x, y, width, height; // dialog units
};

struct DialogTemplate {
    std::string caption; // Windows-1252
    DWORD style;         // WS_*, DS_*
    int pointSize;
    std::string faceName;
    int x, y;          // in the owner's client area; unused with DS_CENTER
    int width, height; // client area, dialog units
    std::vector<DialogControl> controls;
};
