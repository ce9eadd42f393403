/*
 * Opens and releases DirectSound by a suspension count and relays sound control to the registered
 * channels. The count starts at one, so the first resumeSound opens the device, and after nested
 * suspensions only the last resume does. If opening fails the object stays null and
 * createSecondaryBuffer returns null, which is how the program runs silently. The master volume
 * functions use none of this state and work on the wave-out devices.
 */
#include "framework/mm/sound/MMSoundManager.h"

#include "framework/mm/sound/MMLogicalSoundChannel.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "platform/sound/WaveOut.h"

#include <algorithm>

uint32_t MMPrimarySoundFormat = 10;

// The primary format, 22050 Hz 16-bit mono, gives a block align of 1 * 16 / 8 = 2 and 44100 bytes
// per second.
WAVEFORMATEX MMWaveFormat(uint32_t format) {
    WAVEFORMATEX w{};
    w.wFormatTag = WAVE_FORMAT_PCM;
    w.nChannels = (format & MM_SOUND_STEREO) ? 2 : 1;
    w.nSamplesPerSec = MMSoundRate(format);
    w.wBitsPerSample = (format & MM_SOUND_16BIT) ? 16 : 8;
    w.nBlockAlign = static_cast<WORD>(w.nChannels * w.wBitsPerSample / 8);
    w.nAvgBytesPerSec = w.nBlockAlign * w.nSamplesPerSec;
    return w;
}

MMSoundManager::MMSoundManager(HWND window) : window_(window), create_(DirectSoundLoad()) {}

MMSoundManager::~MMSoundManager() {
    if (directSound_ != nullptr)
        directSound_->Release();
}

void MMSoundManager::removeChannel(MMLogicalSoundChannel* channel) {
    auto it = channels_.find(channel);
    if (it != channels_.end())
        channels_.erase(it);
}

void MMSoundManager::suspendSound() {
    // Channels are suspended before the release below, since their buffers come from this
    // DirectSound object.
    for (MMLogicalSoundChannel* channel : channels_)
        channel->suspend();
    if (suspendCount_ == 0 && directSound_ != nullptr) {
        directSound_->Release();
        directSound_ = nullptr;
    }
    ++suspendCount_;
}

void MMSoundManager::resumeSound() {
    if (suspendCount_ == 0) // a resume without its suspension
        return;
    // Opened before the channels are told, so that they can make buffers again. After two
    // suspensions the count goes 2, 1, 0 and only the second resume opens.
    if (--suspendCount_ == 0)
        openDirectSound();
    for (MMLogicalSoundChannel* channel : channels_)
        channel->unsuspend();
}

void MMSoundManager::openDirectSound() {
    if (create_ == nullptr || create_(nullptr, &directSound_, nullptr) != DS_OK ||
        directSound_ == nullptr) {
        directSound_ = nullptr;
        return;
    }
    if (directSound_->SetCooperativeLevel(window_, DSSCL_PRIORITY) != DS_OK) {
        directSound_->Release();
        directSound_ = nullptr;
        return;
    }
    // DirectSound wants a primary buffer described with size 0 and no format; the format is set
    // afterwards, which needs the priority level requested above. Failing here still leaves
    // DirectSound open for secondary buffers.
    DSBUFFERDESC description{20, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, 0, nullptr};
    IDirectSoundBuffer* primary = nullptr;
    if (directSound_->CreateSoundBuffer(&description, &primary, nullptr) != DS_OK ||
        primary == nullptr)
        return;
    WAVEFORMATEX format = MMWaveFormat(MMPrimarySoundFormat);
    primary->SetFormat(&format);
    primary->Release();
}

void MMSoundManager::pauseAllSounds() {
    // Raised before the channels are told, and lowered after them in unpauseAllSounds, so
    // pauseCount is above zero during both passes.
    ++pauseCount_;
    for (MMLogicalSoundChannel* channel : channels_)
        channel->pause();
}

void MMSoundManager::unpauseAllSounds() {
    if (pauseCount_ == 0) // an unpause without its pause
        return;
    for (MMLogicalSoundChannel* channel : channels_)
        channel->unpause();
    --pauseCount_;
}

void MMSoundManager::pollChannels() {
    for (MMLogicalSoundChannel* channel : channels_)
        channel->poll();
}

IDirectSoundBuffer* MMSoundManager::createSecondaryBuffer(uint32_t format, uint32_t bytes,
                                                          uint32_t extraFlags) {
    if (directSound_ == nullptr)
        return nullptr;
    WAVEFORMATEX wave = MMWaveFormat(format);
    DSBUFFERDESC description{
        20, DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | extraFlags, bytes, 0,
        &wave};
    IDirectSoundBuffer* buffer = nullptr;
    if (directSound_->CreateSoundBuffer(&description, &buffer, nullptr) != DS_OK)
        return nullptr;
    return buffer;
}

int32_t MMGetMasterVolume() {
    UINT devices = waveOutGetNumDevs();
    // Stays -1 while no device has answered; the result is then full volume.
    int32_t lowest = -1;
    for (UINT d = 0; d < devices; ++d) {
        DWORD volume = 0;
        if (waveOutGetVolume(reinterpret_cast<HWAVEOUT>(static_cast<uintptr_t>(d)), &volume) !=
            MMSYSERR_NOERROR)
            continue;
        int32_t left = static_cast<int32_t>(volume & 0xFFFF);
        lowest = lowest < 0 ? left : std::min(lowest, left);
    }
    if (lowest < 0)
        return 1024;
    // Scales 16 bits to 10 and lifts the top step to 1024: 0x8000 gives 512, 0xFFFF gives 1023 and
    // so 1024.
    int32_t level = lowest >> 6;
    return level == 1023 ? 1024 : level;
}

void MMSetMasterVolume(int32_t volume) {
    auto v = static_cast<DWORD>(std::clamp(volume, 0, 1023));
    // Repeats the top bits in the low six so that full level fills the word: 1023 gives 0xFFFF,
    // 512 gives 0x8020, which MMGetMasterVolume reads back as 512.
    DWORD word = (v << 6) | (v >> 4);
    UINT devices = waveOutGetNumDevs();
    for (UINT d = 0; d < devices; ++d)
        waveOutSetVolume(reinterpret_cast<HWAVEOUT>(static_cast<uintptr_t>(d)),
                         word | (word << 16));
}
