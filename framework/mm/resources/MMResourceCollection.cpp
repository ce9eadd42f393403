/*
 * Runs the load and purge passes over a process-wide list of collections. Loading has two phases:
 * each collection reserves in turn, then those that succeeded are ended with one shared verdict.
 */
#include "framework/mm/resources/MMResourceCollection.h"

#include "framework/uu/UUList.h"

namespace {

// Built on first use, so collections constructed during static initialization find it ready.
UUList<MMResourceCollection*>& collections() {
    static UUList<MMResourceCollection*> list;
    return list;
}

bool fillFailed = false;

} // namespace

MMResourceCollection::MMResourceCollection() {
    collections().pushBack(this);
}

MMResourceCollection::~MMResourceCollection() {
    auto& list = collections();
    auto found = list.find(this);
    if (found != list.end())
        list.erase(found);
}

bool MMResourceCollection::loadAll() {
    auto& list = collections();
    auto stop = list.begin();
    bool keep = true;
    for (; stop != list.end(); ++stop)
        if (!(*stop)->beginLoadAll()) {
            keep = false;
            break;
        }
    // End in reverse order every collection that began; the one that failed
    // has undone its own work.
    fillFailed = false;
    // After a failure stop is at the collection that failed, so stepping back first leaves that
    // one out.
    while (stop != list.begin()) {
        --stop;
        (*stop)->endLoadAll(keep);
    }
    return keep && !fillFailed;
}

void MMResourceCollection::noteFillFailure() {
    fillFailed = true;
}

void MMResourceCollection::purgeAll() {
    for (MMResourceCollection* collection : collections())
        collection->purgeUnused();
}
