/*
 * Keeps dialog templates in one process-wide map by id. Callers take no lock themselves, since
 * each operation locks the table for its whole length.
 */
#include "platform/window/DialogTemplates.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

struct Table {
    std::mutex lock;
    std::map<WORD, DialogTemplate> templates;
};

Table& table() {
    static Table instance;
    return instance;
}

} // namespace

void DialogTemplates::install(WORD id, DialogTemplate dialog) {
    std::lock_guard held(table().lock);
    table().templates[id] = std::move(dialog);
}

void DialogTemplates::remove(WORD id) {
    std::lock_guard held(table().lock);
    table().templates.erase(id);
}

std::optional<DialogTemplate> DialogTemplates::find(WORD id) {
    std::lock_guard held(table().lock);
    auto found = table().templates.find(id);
    if (found == table().templates.end())
        return std::nullopt;
    // Returns a copy, which stays valid when another thread replaces or removes the template.
    return found->second;
}
