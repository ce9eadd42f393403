// A headless stage for tests: the stage runs on the calling thread with a manual
// application clock (which the sound channels keep time by too) and the null sound
// device, takes scripted input, steps a given number of cycles and gives the presented
// frame back as pixels, a hash or a PNG file. Works with any stage derived from MMStage
// that was built without a window. Header only; a test that writes PNG files links libpng.
#pragma once

#include "framework/mm/pictures/MMNullControlSurface.h"
#include "framework/mm/sound/MMLogicalSoundChannel.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/stage/MMStage.h"
#include "platform/sound/NullSoundDevice.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

class MMStageHarness {
  public:
    explicit MMStageHarness(MMStage& stage, uint32_t firstClock = 1000)
        : stage_(stage), clock_(firstClock), ownsSoundDevice_(!NullSoundDevice::installed()) {
        stage_.setClock([this] { return clock_; });
        soundTime_ = this;
        MMLogicalSoundChannel::useClock(&soundClock);
        if (ownsSoundDevice_)
            NullSoundDevice::install(SOUND_RATE);
    }
    ~MMStageHarness() {
        if (soundTime_ == this) {
            MMLogicalSoundChannel::useClock(nullptr);
            soundTime_ = nullptr;
        }
        if (ownsSoundDevice_)
            NullSoundDevice::uninstall();
    }

    // Requests the first scene and runs the stage thread's start-up here; the stage's own
    // thread is never started (deleting the stage ends it at once). Sound is suspended
    // again: the headless stage is silent, and its sound channels keep time by the clock.
    void start(MMScene* scene) {
        stage_.setScene(scene);
        stage_.threadStart();
        stage_.getSoundManager()->suspendSound();
    }
    // Closes the current scene and runs the stage thread's tear-down.
    void finish() {
        stage_.quit();
        stage_.threadFinish();
    }

    uint32_t now() const { return clock_; }
    void advance(uint32_t milliseconds) { clock_ += milliseconds; }
    // Runs count cycles, the clock moving on by millisecondsPerCycle before each.
    void cycles(int count, uint32_t millisecondsPerCycle = 0) {
        for (int i = 0; i < count; ++i) {
            advance(millisecondsPerCycle);
            stage_.cycle();
        }
    }

    // Input as the stage control posts it, stamped with the clock.
    void post(MMStageEvent event) {
        event.messageTime = clock_;
        stage_.postEvent(event);
    }
    void move(int32_t x, int32_t y, uint32_t flags = 0) { post(MMStageEvent::mouse(x, y, flags)); }
    void press(int32_t x, int32_t y) {
        move(x, y, MMStageEvent::BUTTON_HELD | MMStageEvent::BUTTON_PRESSED);
    }
    void release(int32_t x, int32_t y) { move(x, y, MMStageEvent::BUTTON_RELEASED); }
    // A press and a release, each dispatched by its own cycle.
    void click(int32_t x, int32_t y) {
        press(x, y);
        cycles(1);
        release(x, y);
        cycles(1);
    }
    void leave() { post(MMStageEvent::mouseLeft()); }
    void key(uint16_t keyCode) { post(MMStageEvent::keyEvent({keyCode, 0, 0})); }
    void character(uint8_t c) { post(MMStageEvent::keyEvent({0, c, 0})); }
    void command(int32_t id) { post(MMStageEvent::command(id)); }

    MMNullControlSurface& screen() const {
        return *static_cast<MMNullControlSurface*>(stage_.getControlSurface());
    }
    MMBitmap frame() const { return screen().frame(); }
    // The presented pixel as 0xTTRRGGBB.
    uint32_t pixel(int32_t x, int32_t y) const {
        uint32_t value;
        std::memcpy(&value, frame().pixelAddress(x, y), 4);
        return value;
    }
    // The colours (0xRRGGBB) of the presented pixels in the rectangle, row by row.
    std::vector<uint32_t> pixels(const MMRect& box) const {
        std::vector<uint32_t> colours;
        for (int32_t y = box.top; y < box.bottom; ++y)
            for (int32_t x = box.left; x < box.right; ++x)
                colours.push_back(pixel(x, y) & 0xFFFFFF);
        return colours;
    }
    // FNV-1a over the presented frame's colour bytes (the transparency byte left out).
    uint64_t frameHash() const {
        const MMBitmap f = frame();
        uint64_t hash = 0xcbf29ce484222325ull;
        for (int32_t y = f.bounds.top; y < f.bounds.bottom; ++y)
            for (int32_t x = f.bounds.left; x < f.bounds.right; ++x) {
                const uint8_t* p = f.pixelAddress(x, y);
                for (int i = 0; i < 3; ++i)
                    hash = (hash ^ p[i]) * 0x100000001b3ull;
            }
        return hash;
    }
    // The presented frame as an 8-bit RGB PNG file.
    bool writePng(const char* path) const {
        const MMBitmap f = frame();
        const int32_t w = f.bounds.width(), h = f.bounds.height();
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* p = f.pixelAddress(f.bounds.left + x, f.bounds.top + y);
                uint8_t* q = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                q[0] = p[2], q[1] = p[1], q[2] = p[0];
            }
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(w);
        image.height = static_cast<png_uint_32>(h);
        image.format = PNG_FORMAT_RGB;
        const bool written =
            png_image_write_to_file(&image, path, 0, rgb.data(), w * 3, nullptr) != 0;
        png_image_free(&image);
        return written;
    }

  private:
    static constexpr DWORD SOUND_RATE = 22050;

    // The clock of the latest harness, which the sound channels read.
    static uint32_t soundClock() { return soundTime_ != nullptr ? soundTime_->clock_ : 0; }
    static inline MMStageHarness* soundTime_ = nullptr;

    MMStage& stage_;
    uint32_t clock_;
    bool ownsSoundDevice_;
};
