// What a hit test answers and the stage's mouse target: the mouse interpreter that gets
// the mouse and the enclosure in whose coordinates it gets it. Plain value.
#pragma once

class MMEnclosure;
class MMMouseInterpreter;

struct MMMouseTarget {
    MMMouseInterpreter* interpreter = nullptr;
    MMEnclosure* enclosure = nullptr;
    bool operator==(const MMMouseTarget&) const = default;
};
