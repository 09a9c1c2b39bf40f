#pragma once

// How the program's allocator gives memory back.
namespace MemoryUse {

// Large blocks (a long folder's item list, pictures) are mapped on their own and returned
// to the system when freed. Left alone, the allocator raises that limit after the first
// such block is freed and keeps later ones in per-thread pools it rarely shrinks, so a
// long listing copied a few times by workers stays resident long after it is gone.
// The per-thread pools are few: each of the program's many worker threads would otherwise
// keep a pool of its own with its spare memory, for little gain in speed.
// Call once, first thing in main.
void returnLargeBlocks();

}
