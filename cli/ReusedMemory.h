#pragma once

// Has the allocator keep the memory a command frees for the next file instead
// of handing it back to the system. Each file takes a few buffers of a few
// hundred kB (its samples, its sidecar's text and parse); by default those
// are mapped afresh or trimmed away after each file, and touching the pages
// again costs more than reading the file. What the process holds stays at
// its peak, which is that of the files in flight at once. Call it once, first
// thing in main.
void ReuseFreedMemory();

// Hands the memory the allocator holds free back to the system, from every
// thread's share of it. For when the workers are done with the files: what
// they kept for the next one, no file will take.
void GiveBackFreedMemory();
