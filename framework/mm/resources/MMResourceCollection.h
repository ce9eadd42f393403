// A collection of cached resources (a picture file, a sound file, the run-time
// bitmap pictures). Every collection is kept in one process-wide list, in
// construction order, through which a scene switch purges what nothing
// references and loads, all or nothing, everything that is referenced. Stage
// thread while the game runs, main thread before and after; no lock.
#pragma once

class MMResourceCollection {
  public:
    MMResourceCollection();
    virtual ~MMResourceCollection();

    // Reserves (and locks) the memory of every referenced resource not yet in
    // memory; false, with its own work undone, when memory runs out.
    virtual bool beginLoadAll() = 0;
    // Fills what the pass reserved when keep is set, else frees it; unlocks.
    // A fill that fails leaves its resource out and is reported through
    // noteFillFailure.
    virtual void endLoadAll(bool keep) = 0;
    // Frees every resource that is neither referenced nor locked.
    virtual void purgeUnused() = 0;

    // Brings every referenced resource of every collection into memory; when
    // memory runs out every collection is left as it was. False then, and
    // also when a resource could not be read.
    static bool loadAll();
    static void purgeAll();
    // Makes the load-all pass under way report failure.
    static void noteFillFailure();

    MMResourceCollection(const MMResourceCollection&) = delete;
    MMResourceCollection& operator=(const MMResourceCollection&) = delete;
};
