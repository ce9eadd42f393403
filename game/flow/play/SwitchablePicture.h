// One picture of the game screen that the mode's states switch between the pictures of its
// record: picture 0 is the picture record's own, 1 to n the record's field-1 rows in order.
// The Set and the states show and hide its molecule (state 1 and 0). Owned by the mode's
// Set; stage thread only; owns its molecule.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class MMBaseScene;
class MMPictureVisual;
class MMVisualMolecule;

class SwitchablePicture {
  public:
    SwitchablePicture(MMBaseScene* scene, uint32_t recordId);
    ~SwitchablePicture();

    // Nothing for an index outside 0 to count - 1.
    void showPicture(int32_t index);
    int32_t getCount() const { return static_cast<int32_t>(pictures_.size()); }
    // The id of the index's picture; -1 outside 0 to count - 1.
    int32_t getPictureId(int32_t index) const {
        return index >= 0 && index < getCount() ? pictures_[size_t(index)] : -1;
    }
    // Null when the picture record could not be shown.
    MMVisualMolecule* getMolecule() const { return molecule_.get(); }
    MMPictureVisual* getVisual() const;

    SwitchablePicture(const SwitchablePicture&) = delete;
    SwitchablePicture& operator=(const SwitchablePicture&) = delete;

  private:
    std::unique_ptr<MMVisualMolecule> molecule_;
    std::vector<int32_t> pictures_;
};
