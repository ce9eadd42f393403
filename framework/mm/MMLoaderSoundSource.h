// The sound source the sound loader hands out: the decoding stream of one
// opening of a sound; once the stream (and its byte source) is gone, the
// sound's cache entry is given back to the loader. Read by one channel; owns
// the stream.
#pragma once

#include "framework/mm/MMSoundSource.h"

#include <memory>

class MMSoundLoader;

class MMLoaderSoundSource : public MMSoundSource {
  public:
    MMLoaderSoundSource(uint32_t format, std::unique_ptr<UUInputStream> stream,
                        MMSoundLoader& loader, short index);
    ~MMLoaderSoundSource() override;

    bool atEnd() override { return stream_->atEnd(); }
    bool failed() override { return false; }
    int32_t seek(int32_t position) override { return stream_->seek(position); }
    int32_t read(void* buffer, int32_t bytes, bool wait) override {
        return stream_->read(buffer, bytes, wait);
    }

  private:
    std::unique_ptr<UUInputStream> stream_;
    MMSoundLoader& loader_;
    short index_;
};
