/*
 * Plays PCM bytes by resampling them into the mixer's accumulator. Control calls change one atomic
 * word that holds cursor and play flags; mixInto loads it, lets mixFrames add samples and work out
 * the next word, and stores that only if the word is still the one it loaded. Lock and Unlock mark
 * frames under a mutex that mixInto holds for its whole pass, so the marked range cannot change
 * while samples are read. Volume, pan and frequency are separate atomics that a later pass picks
 * up. A buffer is heard only between its attach in create and its detach in Release.
 */
#include "platform/sound/SecondarySoundBuffer.h"

#include "platform/sound/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr std::uint64_t kPositionBits = 0xFFFFFFFFull;

// The block size must match the format exactly, for example 2 channels * 16 bits / 8 = 4 bytes.
// Later code divides by nBlockAlign and readFrame assumes these frame sizes, so nothing else may
// get through.
bool validPcm(const WAVEFORMATEX* f) {
    return f != nullptr && f->wFormatTag == WAVE_FORMAT_PCM &&
           (f->nChannels == 1 || f->nChannels == 2) &&
           (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) &&
           f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8 &&
           f->nSamplesPerSec >= DSBFREQUENCY_MIN && f->nSamplesPerSec <= DSBFREQUENCY_MAX;
}

// Hundredths of a decibel as a linear gain.
double decibelGain(LONG hundredths) {
    // The divisor is 20 for amplitude decibels times 100 for hundredths: -600 gives 10^-0.3, about
    // 0.501.
    return std::pow(10.0, hundredths / 2000.0);
}

// Rounds to 16.16 fixed point, so 1.0 becomes 65536 and 0.5 becomes 32768.
std::int32_t q16(double gain) {
    return static_cast<std::int32_t>(std::lround(gain * 65536.0));
}

// Replaces the low 48 bits and keeps the flags above them. The fraction must be below 65536, or it
// would spill into the playing and looping bits.
std::uint64_t withPosition(std::uint64_t state, DWORD frame, DWORD fraction) {
    return (state & ~((1ull << 48) - 1)) | (static_cast<std::uint64_t>(fraction) << 32) | frame;
}

template <bool Wide, bool Stereo>
void readFrame(const std::uint8_t* data, DWORD frame, std::int32_t& left, std::int32_t& right) {
    if constexpr (Wide) {
        std::int16_t s[2];
        // Copied rather than read through a cast pointer, since the storage is an array of bytes.
        std::memcpy(s, data + frame * (Stereo ? 4 : 2), Stereo ? 4 : 2);
        left = s[0];
        right = Stereo ? s[1] : s[0];
    } else {
        const std::uint8_t* p = data + frame * (Stereo ? 2 : 1);
        // 8-bit PCM is unsigned with silence at 128; this brings it to the 16-bit range, so 0
        // becomes -32768 and 255 becomes 32512.
        left = (p[0] - 128) * 256;
        right = Stereo ? (p[1] - 128) * 256 : left;
    }
}

// How many output frames, from the cursor (frame, fraction) on, read a source frame and
// its next one both below end: the frames a pass can mix without checking for the end
// of the buffer, a wrap or the locked frames.
DWORD framesBefore(std::uint64_t end, DWORD frame, DWORD fraction, DWORD step, DWORD frames) {
    // Interpolation needs two frames, so a cursor on the last frame before end, or past it, gets
    // no fast pass.
    if (end <= std::uint64_t(frame) + 1)
        return 0;
    // A cursor that does not move never reaches end, and the division below needs a step above
    // zero.
    if (step == 0)
        return frames;
    // Distance to the last frame before end in 16.16, divided by step and rounded up. With end 10,
    // frame 7, fraction 0 and step 32768 the span is 131072 and the result 4: positions 7, 7.5, 8
    // and 8.5. The next, 9, would need frame 10.
    const std::uint64_t span = ((end - 1 - frame) << 16) - fraction;
    return static_cast<DWORD>(std::min<std::uint64_t>((span + step - 1) / step, frames));
}

} // namespace

HRESULT SecondarySoundBuffer::create(const std::shared_ptr<SoundMixer>& mixer,
                                     const DSBUFFERDESC& description, LPDIRECTSOUNDBUFFER* buffer) {
    if (buffer == nullptr)
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (!validPcm(description.lpwfxFormat))
        return DSERR_BADFORMAT;
    DWORD bytes = description.dwBufferBytes;
    // The last test ensures at least one whole frame, which the modulo by the frame count relies
    // on.
    if (bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX || bytes < description.lpwfxFormat->nBlockAlign)
        return DSERR_INVALIDPARAM;
    std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[bytes]);
    auto* made = data ? new (std::nothrow) SecondarySoundBuffer(mixer, *description.lpwfxFormat,
                                                                bytes, std::move(data))
                      : nullptr;
    if (made == nullptr)
        return DSERR_OUTOFMEMORY;
    // Attaching fails when the mixer has no free slot. The buffer is in no slot then, so it can be
    // deleted without a detach.
    if (!mixer->attach(made)) {
        delete made;
        return DSERR_OUTOFMEMORY;
    }
    *buffer = made;
    return DS_OK;
}

SecondarySoundBuffer::SecondarySoundBuffer(std::shared_ptr<SoundMixer> mixer,
                                           const WAVEFORMATEX& format, DWORD bytes,
                                           std::unique_ptr<std::uint8_t[]> data)
    : mixer_(std::move(mixer)), format_(format), bytes_(bytes), frames_(bytes / format.nBlockAlign),
      data_(std::move(data)), frequency_(format.nSamplesPerSec) {
    // Silence is the middle value 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones.
    std::memset(data_.get(), format.wBitsPerSample == 8 ? 0x80 : 0, bytes);
}

SecondarySoundBuffer::~SecondarySoundBuffer() = default;

ULONG SecondarySoundBuffer::Release() {
    // Must come before the delete: detach clears the slot and waits for a pass under way that may
    // still hold this pointer.
    mixer_->detach(this);
    delete this;
    return 0;
}

// Retries until no other thread has changed the word in between. A failed exchange reloads old, so
// change may run several times and must depend on nothing but its argument.
template <class Change> void SecondarySoundBuffer::changeState(Change change) {
    std::uint64_t old = state_.load();
    while (!state_.compare_exchange_weak(old, change(old))) {
    }
}

HRESULT SecondarySoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
    // The mixer copies what it plays, so everything before the cursor is free.
    DWORD bytes = static_cast<DWORD>(state_.load() & kPositionBits) * format_.nBlockAlign;
    if (play != nullptr)
        *play = bytes;
    if (write != nullptr)
        *write = bytes;
    return DS_OK;
}

HRESULT SecondarySoundBuffer::SetCurrentPosition(DWORD bytes) {
    if (bytes >= bytes_)
        return DSERR_INVALIDPARAM;
    // Rounds down to a whole frame: byte 7 of 4-byte frames sets frame 1. The fraction is cleared,
    // so play starts exactly on that frame.
    DWORD frame = bytes / format_.nBlockAlign;
    changeState([frame](std::uint64_t s) { return withPosition(s, frame, 0); });
    return DS_OK;
}

HRESULT SecondarySoundBuffer::GetStatus(DWORD* status) {
    if (status == nullptr)
        return DSERR_INVALIDPARAM;
    // One load, so both flags come from the same moment.
    std::uint64_t s = state_.load();
    *status = (s & kPlaying) ? DSBSTATUS_PLAYING | ((s & kLooping) ? DSBSTATUS_LOOPING : 0) : 0;
    return DS_OK;
}

HRESULT SecondarySoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1,
                                   LPVOID* part2, DWORD* bytes2, DWORD flags) {
    if (part1 == nullptr || bytes1 == nullptr)
        return DSERR_INVALIDPARAM;
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = bytes_;
    }
    if (offset >= bytes_ || bytes == 0 || bytes > bytes_)
        return DSERR_INVALIDPARAM;
    // The range may run over the end and go on at the start: with 1000 bytes, offset 900 and
    // length 300 give parts of 100 and 200 bytes.
    DWORD first = std::min(bytes, bytes_ - offset);
    {
        std::lock_guard hold(bytesLock_);
        DWORD align = format_.nBlockAlign;
        lockedFrom_ = offset / align;
        // Counts each frame the range touches, even in part. With 4-byte frames, offset 6 and
        // length 4 give (2 + 4 + 3) / 4 = 2, frames 1 and 2. The cap keeps a range that starts
        // inside a frame and wraps from counting that frame twice.
        lockedFrames_ = std::min(frames_, (offset % align + bytes + align - 1) / align);
    }
    *part1 = data_.get() + offset;
    *bytes1 = first;
    if (part2 != nullptr)
        *part2 = first < bytes ? data_.get() : nullptr;
    if (bytes2 != nullptr)
        *bytes2 = bytes - first;
    return DS_OK;
}

HRESULT SecondarySoundBuffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) {
    auto* begin = data_.get();
    auto inside = [&](LPVOID p, DWORD n) {
        auto* b = static_cast<std::uint8_t*>(p);
        return b >= begin && b + n <= begin + bytes_;
    };
    // A refused call returns before the mark is cleared, so the frames stay locked and the cursor
    // still stops before them.
    if (!inside(part1, bytes1) || (part2 != nullptr && !inside(part2, bytes2)))
        return DSERR_INVALIDPARAM;
    // Hands the bytes written since Lock to every later mix pass.
    std::lock_guard hold(bytesLock_);
    lockedFrames_ = 0;
    return DS_OK;
}

HRESULT SecondarySoundBuffer::Play(DWORD, DWORD, DWORD flags) {
    std::uint64_t looping = (flags & DSBPLAY_LOOPING) ? kLooping : 0;
    // Looping is cleared first, so a Play without the flag turns off an earlier loop. The cursor
    // is kept: play goes on from where Stop left it.
    changeState([looping](std::uint64_t s) { return (s & ~kLooping) | kPlaying | looping; });
    return DS_OK;
}

HRESULT SecondarySoundBuffer::Stop() {
    changeState([](std::uint64_t s) { return s & ~(kPlaying | kLooping); });
    return DS_OK;
}

HRESULT SecondarySoundBuffer::SetVolume(LONG volume) {
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    // Stored before updateGains, which works out both gains from the stored volume and pan.
    volume_.store(volume);
    updateGains();
    return DS_OK;
}

HRESULT SecondarySoundBuffer::GetVolume(LONG* volume) {
    if (volume == nullptr)
        return DSERR_INVALIDPARAM;
    *volume = volume_.load();
    return DS_OK;
}

HRESULT SecondarySoundBuffer::SetPan(LONG pan) {
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    pan_.store(pan);
    updateGains();
    return DS_OK;
}

HRESULT SecondarySoundBuffer::GetPan(LONG* pan) {
    if (pan == nullptr)
        return DSERR_INVALIDPARAM;
    *pan = pan_.load();
    return DS_OK;
}

HRESULT SecondarySoundBuffer::SetFrequency(DWORD frequency) {
    // Replaced before the range check, so the check and the mixer see a real rate.
    if (frequency == DSBFREQUENCY_ORIGINAL)
        frequency = format_.nSamplesPerSec;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
        return DSERR_INVALIDPARAM;
    frequency_.store(frequency);
    return DS_OK;
}

HRESULT SecondarySoundBuffer::GetFrequency(DWORD* frequency) {
    if (frequency == nullptr)
        return DSERR_INVALIDPARAM;
    *frequency = frequency_.load();
    return DS_OK;
}

HRESULT SecondarySoundBuffer::SetFormat(const WAVEFORMATEX*) {
    return DSERR_INVALIDCALL;
}

HRESULT SecondarySoundBuffer::GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) {
    if (format != nullptr && bytes < sizeof(WAVEFORMATEX))
        return DSERR_INVALIDPARAM;
    if (format != nullptr)
        *format = format_;
    if (written != nullptr)
        *written = sizeof(WAVEFORMATEX);
    return DS_OK;
}

void SecondarySoundBuffer::updateGains() {
    // The lowest volume is made true silence; the formula would still leave a gain of 1/65536
    // after rounding.
    double volume = volume_.load() <= DSBVOLUME_MIN ? 0.0 : decibelGain(volume_.load());
    LONG pan = pan_.load();
    // Pan only lowers the opposite side: a pan of 600 leaves the right at full gain and takes the
    // left to about half.
    double left = pan > 0 ? decibelGain(-pan) : 1.0;
    double right = pan < 0 ? decibelGain(pan) : 1.0;
    gainLeft_.store(q16(volume * left));
    gainRight_.store(q16(volume * right));
}

DWORD SecondarySoundBuffer::readableFrom(DWORD frame) const {
    if (lockedFrames_ == 0)
        return std::numeric_limits<DWORD>::max();
    // Distances are taken around the ring; adding frames_ keeps the unsigned subtraction from
    // going below zero. With 100 frames and 20 locked from 90, frame 5 is 15 into the locked range
    // and gets 0, while frame 50 gets 40.
    DWORD intoLocked = (frame + frames_ - lockedFrom_) % frames_;
    return intoLocked < lockedFrames_ ? 0 : (lockedFrom_ + frames_ - frame) % frames_;
}

void SecondarySoundBuffer::mixInto(std::int32_t* acc, DWORD frames, DWORD deviceRate) {
    // Held to the end of the pass, so a Lock call returns only once the mixer has stopped reading
    // the bytes it hands out.
    std::lock_guard hold(bytesLock_);
    std::uint64_t state = state_.load(std::memory_order_acquire);
    if (!(state & kPlaying))
        return;
    // Source frames per output frame in 16.16: 22050 Hz on a 44100 Hz device gives 32768, half a
    // frame.
    DWORD step =
        static_cast<DWORD>((static_cast<std::uint64_t>(frequency_.load()) << 16) / deviceRate);
    std::uint64_t next;
    bool wide = format_.wBitsPerSample == 16;
    if (format_.nChannels == 2)
        next = wide ? mixFrames<true, true>(state, acc, frames, step)
                    : mixFrames<false, true>(state, acc, frames, step);
    else
        next = wide ? mixFrames<true, false>(state, acc, frames, step)
                    : mixFrames<false, false>(state, acc, frames, step);
    // A control call in between wins over this pass's cursor.
    state_.compare_exchange_strong(state, next, std::memory_order_acq_rel);
}

// Adds to acc and returns the next state word without storing it. Width and channel count are
// template arguments, which keeps those tests out of the loops over samples.
template <bool Wide, bool Stereo>
std::uint64_t SecondarySoundBuffer::mixFrames(std::uint64_t state, std::int32_t* acc, DWORD frames,
                                              DWORD step) const {
    // Locals, so that stores to acc need not reload them.
    const std::uint8_t* data = data_.get();
    const DWORD total = frames_;
    const bool looping = state & kLooping;
    const std::int32_t gainLeft = gainLeft_.load(std::memory_order_relaxed);
    const std::int32_t gainRight = gainRight_.load(std::memory_order_relaxed);
    DWORD frame = static_cast<DWORD>(state & kPositionBits);
    DWORD fraction = static_cast<DWORD>(state >> 32) & 0xFFFF;
    // A buffer may end in part of a frame, so the cursor can be set to total itself: 10 bytes of
    // 4-byte frames hold 2 frames, and byte 8 sets frame 2. It wraps when looping and counts as
    // the end otherwise.
    if (frame >= total)
        frame = looping ? frame % total : total;
    // The locked frames are not read: the cursor stops before them, and the
    // rest of the pass is silent.
    const DWORD room = frame < total ? readableFrom(frame) : 0;
    DWORD advanced = 0;
    DWORD i = 0;

    // First the frames whose next frame is inside the buffer and before the locked ones.
    const DWORD start = frame;
    const DWORD straight = framesBefore(std::min<std::uint64_t>(total, std::uint64_t(frame) + room),
                                        frame, fraction, step, frames);
    for (; i < straight; ++i) {
        std::int32_t left, right, left2, right2;
        readFrame<Wide, Stereo>(data, frame, left, right);
        readFrame<Wide, Stereo>(data, frame + 1, left2, right2);
        // Two 16-bit samples can differ by 65535, and that times the fraction does not fit in 32
        // bits, hence the 64-bit product.
        left +=
            static_cast<std::int32_t>((static_cast<std::int64_t>(left2 - left) * fraction) >> 16);
        right +=
            static_cast<std::int32_t>((static_cast<std::int64_t>(right2 - right) * fraction) >> 16);
        // Gains are at most 65536 because volume and pan only lower them, so even -32768 * 65536
        // just fits in 32 bits.
        acc[2 * i] += (left * gainLeft) >> 16;
        acc[2 * i + 1] += (right * gainRight) >> 16;
        fraction += step;
        // The whole part of the sum moves the cursor and the low 16 bits carry over, so no
        // rounding error builds up within a pass.
        frame += fraction >> 16;
        fraction &= 0xFFFF;
    }
    // Must be taken before the wrap below, while frame still counts straight on from start.
    advanced = frame - start;
    if (frame >= total && looping)
        frame %= total;

    // Then frame by frame, to the end, the wrap or the locked frames.
    for (; i < frames && frame < total && advanced < room; ++i) {
        std::int32_t left, right;
        readFrame<Wide, Stereo>(data, frame, left, right);
        if (fraction != 0) {
            // The frame after the last is frame 0 in a loop; a buffer played once repeats its last
            // frame instead.
            DWORD after = frame + 1 < total ? frame + 1 : (looping ? 0 : frame);
            // The next frame is locked, so the current one is held rather than reading bytes that
            // are being written.
            if (advanced + 1 >= room)
                after = frame;
            std::int32_t left2, right2;
            readFrame<Wide, Stereo>(data, after, left2, right2);
            left += static_cast<std::int32_t>(
                (static_cast<std::int64_t>(left2 - left) * fraction) >> 16);
            right += static_cast<std::int32_t>(
                (static_cast<std::int64_t>(right2 - right) * fraction) >> 16);
        }
        acc[2 * i] += (left * gainLeft) >> 16;
        acc[2 * i + 1] += (right * gainRight) >> 16;
        fraction += step;
        frame += fraction >> 16;
        // Counts source frames across wraps, as room does; frame alone could not show that the
        // locked range was reached after a wrap.
        advanced += fraction >> 16;
        fraction &= 0xFFFF;
        if (frame >= total && looping)
            frame %= total;
    }
    if (frame >= total) // played to the end once: stopped, cursor back at the start
        return withPosition(state & ~(kPlaying | kLooping), 0, 0);
    // Also reached when locked frames stop the cursor: the playing flag stays set, so later passes
    // try again from here.
    return withPosition(state, frame, fraction);
}
