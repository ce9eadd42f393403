// One screen described by data: reads a screen-layout record, creates the screen's
// molecules for a scene and keeps them by kind in record order. The molecules belong to
// the scene; a scene's layout is let go when the scene closes (its molecules go with the
// scene), a dialog's layout destroys its molecules on the dialog's exit. The widget kinds
// of the layout record beyond pictures are built by the widgets library. Stage thread.
#pragma once

#include <cstdint>
#include <vector>

class MMBaseScene;
class MMMolecule;
class MMVisualMolecule;

class ScreenLayout {
  public:
    // Record keys (u16 at byte 0; the value at byte 2).
    enum Key : uint16_t { LAYER_BASE = 0, PICTURE = 2 };

    ScreenLayout(MMBaseScene* scene, uint32_t layoutScriptId);
    // Frees the arrays only.
    ~ScreenLayout();

    // While the stage display is open the molecules are deactivated and deleted; the
    // arrays are emptied in every case.
    void destroyMolecules();

    int32_t getLayerBase() const { return layerBase_; }
    int32_t getPictureCount() const { return static_cast<int32_t>(pictures_.size()); }
    // Null when out of range or when that picture could not be made.
    MMVisualMolecule* getPicture(int32_t index) const;

    // A picture record (field 0 picture id, field 1 position, field 2 layer) shown in a
    // new molecule of the scene, its layer raised by the base; null when it cannot be made.
    static MMVisualMolecule* createPicture(MMBaseScene* scene, uint32_t pictureScriptId,
                                           int32_t layerBase);

    ScreenLayout(const ScreenLayout&) = delete;
    ScreenLayout& operator=(const ScreenLayout&) = delete;

  private:
    int32_t layerBase_ = 0;
    std::vector<MMVisualMolecule*> pictures_;
};

// True while the game's stage still has its top enclosure and display surface.
bool isStageDisplayOpen();
