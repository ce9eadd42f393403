// One holder of an MMSharedStuffBase object (see MMSharedStuff.h). Owns its
// callback object; shares the held object with the other holders.
#pragma once

class MMSharedStuffBase;

// What a holder is told after the value changed.
class MMSharedStuffCallback {
  public:
    virtual ~MMSharedStuffCallback() = default;
    virtual void notify() = 0;
};

class MMSharedStuffHolder {
  public:
    MMSharedStuffHolder() = default;
    explicit MMSharedStuffHolder(MMSharedStuffBase* object,
                                 MMSharedStuffCallback* callback = nullptr);
    // Detaches, then deletes the callback object.
    ~MMSharedStuffHolder();

    void attach(MMSharedStuffBase* object);
    // Deletes the object when this was its last holder.
    void detach();
    // Marks the value as being changed.
    void lock();
    // Clears the mark and tells every holder that has a callback.
    void unlockAndNotify();

    MMSharedStuffBase* object() const { return object_; }
    void setCallback(MMSharedStuffCallback* callback) { callback_ = callback; }

    MMSharedStuffHolder(const MMSharedStuffHolder&) = delete;
    MMSharedStuffHolder& operator=(const MMSharedStuffHolder&) = delete;

  private:
    MMSharedStuffBase* object_ = nullptr;
    MMSharedStuffCallback* callback_ = nullptr;
    MMSharedStuffHolder* next_ = nullptr;
};
