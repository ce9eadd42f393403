/*
 * Gives widgets numeric handles and finds them again. The handle is kept twice, as a property on
 * the widget and as a key in one table, so repeated calls agree. Numbers only grow, so a dead
 * handle does not come to name a newer widget.
 */
#include "platform/dialog/WindowHandles.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <unordered_map>

namespace {

constexpr const char* handleProperty = "zvWindowHandle";

struct Table {
    std::unordered_map<std::uintptr_t, QPointer<QWidget>> widgets;
    std::uintptr_t next = 0x10000;
};

Table& table() {
    static Table instance;
    return instance;
}

} // namespace

HWND WindowHandles::handleOf(QWidget* widget) {
    if (widget == nullptr)
        return nullptr;
    QVariant known = widget->property(handleProperty);
    if (known.isValid())
        return reinterpret_cast<HWND>(known.value<quintptr>());
    Table& handles = table();
    std::uintptr_t value = handles.next;
    handles.next += 4;
    handles.widgets.emplace(value, widget);
    widget->setProperty(handleProperty, QVariant::fromValue<quintptr>(value));
    // Drops the entry when the widget dies, capturing the number since the widget is then half
    // destroyed.
    QObject::connect(widget, &QObject::destroyed, [value] { table().widgets.erase(value); });
    return reinterpret_cast<HWND>(value);
}

QWidget* WindowHandles::widget(HWND window) {
    Table& handles = table();
    auto found = handles.widgets.find(reinterpret_cast<std::uintptr_t>(window));
    return found == handles.widgets.end() ? nullptr : found->second.data();
}
