// The controls the wizard's code names in each of its dialog templates, with
// their kinds: a template that lacks one, or has it as another kind, is
// broken content (the language-file writer refuses it, so the build fails).
// Any thread.
#pragma once

#include "platform/dialog/DialogTemplate.h"

#include <string>
#include <vector>

// What is wrong with the template of dialog id ("control 1026 is missing"),
// nothing when it is sound or the wizard names no controls of it.
std::vector<std::string> CheckTemplate(int id, const DialogTemplate& dialog);
// The dialogs whose controls the wizard names.
std::vector<int> CheckedTemplates();
