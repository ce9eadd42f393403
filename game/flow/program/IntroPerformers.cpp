#include "game/flow/program/IntroPerformers.h"

namespace {
IntroPerformers* installed = nullptr;
}

IntroPerformers* IntroPerformers::current() {
    return installed;
}

void IntroPerformers::install(IntroPerformers* performers) {
    installed = performers;
}
