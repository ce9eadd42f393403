// Giving back memory the heap keeps: a program that had a crowd of short-lived
// allocations (a server after a burst of connections) hands what they freed
// back to the system, which the heap would otherwise hold for later. Any thread.
#pragma once

void HandBackFreedMemory();
