// Linked into every test program: before anything else runs, point the
// program at the headless backends and at the build tree's own data and
// configuration folders and a network.ini that keeps network play on loopback,
// unless the caller chose otherwise. So a test
// program behaves the same under CTest and when started by hand.
#include <cstdlib>

namespace {

__attribute__((constructor(101))) void setHeadlessDefaults() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZENTRIVO_DATA", ZV_TEST_DATA, 0);
    setenv("ZENTRIVO_CONFIG", ZV_TEST_CONFIG, 0);
    setenv("ZENTRIVO_NETWORK_INI", ZV_TEST_NETWORK_INI, 0);
}

} // namespace
