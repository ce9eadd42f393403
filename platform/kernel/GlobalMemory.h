// Movable global memory blocks under the Windows names: a handle names a
// block, which is reached by locking it. Only what the printing layer's
// device and printer records need. Any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <cstddef>

using HGLOBAL = HANDLE;

constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A block of size bytes (zeroed with GMEM_ZEROINIT); null when there is no memory.
HGLOBAL GlobalAlloc(UINT flags, std::size_t size);
// The block's address, valid until it is freed; null for a bad handle.
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Null when freed, else the handle.
HGLOBAL GlobalFree(HGLOBAL block);
