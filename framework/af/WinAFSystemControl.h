// A control whose bounds, visibility and enabling are those of its window.
// Same threads and ownership as AFControl.
#pragma once

#include "framework/af/AFControl.h"

class WinAFSystemControl : public AFControl {
  public:
    explicit WinAFSystemControl(AFWindow* owner) : AFControl(owner) {}

    void getBounds(RECT& bounds) override;
    bool isVisible() override;
    bool isEnabled() override;
    // Moves and sizes only what changed; nothing when neither did.
    void setBounds(const RECT& bounds) override;
    void setVisible(bool visible) override;
    void setEnabled(bool enabled) override;
};
