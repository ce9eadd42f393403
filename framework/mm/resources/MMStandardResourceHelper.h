// The standard load-all and purge of a collection over its cache. Between the
// begin and the end of a pass it keeps one status byte per resource: 1 was in
// memory (locked once more), 2 reserved in this pass and to be filled.
// MMStandardResourceHelper<C> forwards reserving and filling to the
// collection. Same thread rules as the caches; owns the status bytes.
#pragma once

#include <cstdint>

class MMResourceCache;

class MMStandardResourceHelperBase {
  public:
    explicit MMStandardResourceHelperBase(MMResourceCache& cache);
    virtual ~MMStandardResourceHelperBase();

    // Gets memory for the resource and locks it once.
    virtual bool reserve(int32_t index) = 0;
    // Reads the resource's data into its reserved, locked memory.
    virtual bool fill(int32_t index) = 0;

    bool beginLoadAll();
    void endLoadAll(bool keep);
    void purgeUnused();

    MMStandardResourceHelperBase(const MMStandardResourceHelperBase&) = delete;
    MMStandardResourceHelperBase& operator=(const MMStandardResourceHelperBase&) = delete;

  private:
    enum : uint8_t { kUntouched = 0, kWasInMemory = 1, kReserved = 2 };
    // Unlocks what the pass locked and frees what it reserved.
    void undo();

    int16_t count_;
    MMResourceCache& cache_;
    uint8_t* status_ = nullptr;
};

template <class C> class MMStandardResourceHelper : public MMStandardResourceHelperBase {
  public:
    using Operation = bool (C::*)(int32_t index);

    MMStandardResourceHelper(MMResourceCache& cache, C& collection, Operation reserve,
                             Operation fill)
        : MMStandardResourceHelperBase(cache), collection_(collection), reserve_(reserve),
          fill_(fill) {}

    bool reserve(int32_t index) override { return (collection_.*reserve_)(index); }
    bool fill(int32_t index) override { return (collection_.*fill_)(index); }

  private:
    C& collection_;
    Operation reserve_;
    Operation fill_;
};
