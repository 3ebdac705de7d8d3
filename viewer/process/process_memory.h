// How a run that ends once its output is written lets its memory go: with the process,
// and after it. Letting a large file's blocks go one by one while the threads that used
// them lived took the system a flush of every core's page tables for each, and letting
// the whole process's memory go at its end took longer than a tenth of the filter of ten
// million lines; a shell, a pipe's reader and a script wait for neither.
#pragma once

#include <cstddef>

namespace viewer {

// Freed blocks, however large, stay with the allocator for the rest of the process instead
// of going back to the system one by one.
void keep_freed_memory();

// Where this process holds a file of `file_bytes` that is worth it, starts an heir: a
// process that shares this one's memory, holds none of its files, and ends once this
// process has ended, so that the memory goes with the heir, not in the exit of this
// process that its parent waits for. Called last, right before the exit. Only a speed-up:
// where no heir is started, the exit lets the memory go itself.
void leave_memory_to_heir(std::size_t file_bytes);

}  // namespace viewer
