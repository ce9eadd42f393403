// The stream interfaces every file and serialised record goes through: a reader, a
// writer and a seeker, each with an error value, joined in UURandomAccessStream, and the
// free functions that read and write the byte-order mark and arrays of 16-bit, 32-bit,
// boolean and packed-point values. Errors are sticky: once set, every operation does
// nothing and returns false, so a run of reads can be checked once at the end. Readers
// swap when the data was written big-endian; writers always write little-endian.
// A stream belongs to one thread at a time; nothing here locks.
#pragma once

#include "framework/uu/UUPoint.h"

#include <cstdint>

// Error values of the streams themselves (others are system error numbers).
constexpr int32_t UU_ERROR_BAD_FORMAT = 11; // the bytes do not read as their format
constexpr int32_t UU_ERROR_BAD_BYTE_ORDER =
    UU_ERROR_BAD_FORMAT;                         // the mark is neither "II" nor "MM"
constexpr int32_t UU_ERROR_FILE_TOO_LARGE = 223; // larger than its reader takes
constexpr int32_t UU_ERROR_SHORT_WRITE = 29;     // fewer bytes written than asked
constexpr int32_t UU_ERROR_SHORT_READ = 38;      // fewer bytes read than asked (end of file)
constexpr int32_t UU_ERROR_OUT_OF_BOUNDS = -1;   // beyond a memory stream's buffer

// Seek origins.
enum UUSeekOrigin : int32_t { UU_SEEK_START = 0, UU_SEEK_CURRENT = 1, UU_SEEK_END = 2 };

class UUError {
  public:
    virtual int32_t getError() = 0;
    // Stores the value; 0 clears the error.
    virtual void setError(int32_t value) = 0;

  protected:
    ~UUError() = default;
};

class UUReader : public UUError {
  public:
    virtual ~UUReader() = default;
    virtual void setSwapBytes(bool swap) { swapBytes_ = swap; }
    virtual bool getSwapBytes() { return swapBytes_; }
    // Moves n bytes on without reading them.
    virtual bool skip(int32_t n) = 0;
    virtual bool read(void* buffer, uint32_t n) = 0;

  private:
    bool swapBytes_ = false;
};

class UUWriter : public UUError {
  public:
    virtual ~UUWriter() = default;
    virtual bool write(const void* buffer, uint32_t n) = 0;
};

class UUSeeker : public UUError {
  public:
    // Sets *position (when not null) to the new position, or -1 on failure.
    virtual bool seek(int32_t offset, int32_t origin, int32_t* position) = 0;

  protected:
    ~UUSeeker() = default;
};

// A stream that reads, writes and seeks, with one error shared by the three interfaces.
class UURandomAccessStream : public UUReader, public UUWriter, public UUSeeker {
  public:
    UURandomAccessStream() : errorCell_(&error_) {}
    ~UURandomAccessStream() override = default;

    int32_t getError() override { return *errorCell_; }
    void setError(int32_t value) override { *errorCell_ = value; }
    bool ok() { return getError() == 0; }

    bool skip(int32_t n) override { return seek(n, UU_SEEK_CURRENT, nullptr); }

    UURandomAccessStream(const UURandomAccessStream&) = delete;
    UURandomAccessStream& operator=(const UURandomAccessStream&) = delete;

  private:
    int32_t error_ = 0;
    int32_t* errorCell_;
};

// Byte swaps of 16-bit and 32-bit arrays in place, for readers of big-endian data.
void UUSwap16Array(uint16_t* values, int32_t count);
void UUSwap32Array(uint32_t* values, int32_t count);

// Reads the byte-order mark: "II" reads as it lies, "MM" swaps from now on.
bool UUReadByteOrder(UUReader& reader);
// Writes "II".
bool UUWriteByteOrder(UUWriter& writer);
bool UUReadU16Array(UUReader& reader, uint16_t* values, int32_t count);
bool UUReadU32Array(UUReader& reader, uint32_t* values, int32_t count);
bool UUWriteU16Array(UUWriter& writer, const uint16_t* values, int32_t count);
bool UUWriteU32Array(UUWriter& writer, const uint32_t* values, int32_t count);
// One byte per flag; a flag is true when its byte is not 0.
bool UUReadBoolArray(UUReader& reader, bool* flags, int32_t count);
// Points packed as (y << 16) | (x & 0xFFFF), each half read back as a signed 16-bit value.
bool UUReadPointArray(UUReader& reader, UUPoint* points, int32_t count);
bool UUWritePointArray(UUWriter& writer, const UUPoint* points, int32_t count);
// The current position, or -1.
int32_t UUTell(UUSeeker& seeker);
