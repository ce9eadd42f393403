// The sound source the sound loader hands out: the decoding stream of one
// opening of a sound and the callback that gives the sound's cache entry back
// once the stream (and its byte source) is gone. Read by one channel; owns
// the stream and the callback.
#pragma once

#include "framework/mm/sound/MMSoundSource.h"

#include <memory>

class AFCallback;

class MMLoaderSoundSource : public MMSoundSource {
  public:
    MMLoaderSoundSource(uint32_t format, std::unique_ptr<UUInputStream> stream,
                        std::unique_ptr<AFCallback> release);
    ~MMLoaderSoundSource() override;

    bool atEnd() override { return stream_->atEnd(); }
    bool failed() override { return false; }
    int32_t seek(int32_t position) override { return stream_->seek(position); }
    int32_t read(void* buffer, int32_t bytes, bool wait) override {
        return stream_->read(buffer, bytes, wait);
    }

  private:
    std::unique_ptr<UUInputStream> stream_;
    std::unique_ptr<AFCallback> release_;
};
