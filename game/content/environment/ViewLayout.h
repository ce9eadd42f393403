// What the environments need of the game flow above them: the screen layout of a view,
// made by the flow's ScreenLayout, and whether the stage display is still open (during
// shut-down the scene has already disposed of its molecules). The game installs both for
// its run with installViewLayouts<ScreenLayout>(&isStageDisplayOpen); while none is
// installed a view has no screen layout and the display counts as open. Stage thread.
#pragma once

#include <cstdint>
#include <memory>

class MMBaseScene;

class ViewLayout {
  public:
    virtual ~ViewLayout() = default;
    // Destroys the layout's molecules (the layout knows whether the display is open).
    virtual void destroyMolecules() = 0;
};

struct ViewLayouts {
    using Maker = std::unique_ptr<ViewLayout> (*)(MMBaseScene* scene, uint32_t layoutScriptId);
    static inline Maker maker = nullptr;
    static inline bool (*displayOpen)() = nullptr;

    // The installed maker's layout, or null.
    static std::unique_ptr<ViewLayout> make(MMBaseScene* scene, uint32_t layoutScriptId) {
        return maker != nullptr ? maker(scene, layoutScriptId) : nullptr;
    }
    static bool isDisplayOpen() { return displayOpen == nullptr || displayOpen(); }
};

// Layouts of the class Layout, made as Layout (scene, layout script id).
template <class Layout> void installViewLayouts(bool (*isDisplayOpen)()) {
    struct Held : ViewLayout {
        Held(MMBaseScene* scene, uint32_t id) : layout(scene, id) {}
        void destroyMolecules() override { layout.destroyMolecules(); }
        Layout layout;
    };
    ViewLayouts::maker = [](MMBaseScene* scene, uint32_t id) -> std::unique_ptr<ViewLayout> {
        return std::make_unique<Held>(scene, id);
    };
    ViewLayouts::displayOpen = isDisplayOpen;
}

// No layouts any more.
inline void uninstallViewLayouts() {
    ViewLayouts::maker = nullptr;
    ViewLayouts::displayOpen = nullptr;
}
