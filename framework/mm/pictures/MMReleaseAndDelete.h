// Deletes an object that must first give back what it holds (a surface's pixel memory):
// its release operation, then the delete. Nothing for null. The owner's thread.
#pragma once

template <class T> void MMReleaseAndDelete(T* object) {
    if (object == nullptr)
        return;
    object->release();
    delete object;
}
