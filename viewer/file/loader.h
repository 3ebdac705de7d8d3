// The loader: reads a colour-text file into the line store and reserves, in the slot
// table, every attribute that one of its attribute codes names.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "viewer/errors/result.h"
#include "viewer/file/line_store.h"
#include "viewer/slots/slot_table.h"

namespace viewer {

// How the loaded lines are read. A reader that only walks them in order, as the filter's
// rendition on one thread does, has them checked and not indexed (LineStore::walk_lines)
// where `walk_only` says so of a file of that many bytes: the cut then keeps nothing per
// line and takes a fraction of the time.
struct LineUse {
    std::function<bool(std::size_t bytes)> walk_only;
};

// Cuts `data` (a whole file's bytes) into lines and reserves the attributes its codes name,
// in `pieces` pieces, on `threads` threads at once (as many as there are pieces when 0),
// the pieces shrinking as the loader lays them out where there are more than threads.
// `name` only labels an error report; `use` as for a file, in one piece.
Result<Done> load_bytes(std::string data, const std::string& name, LineStore& lines,
                        SlotTable& slots, std::size_t pieces = 1, std::size_t threads = 0,
                        const LineUse& use = {});

// Reads and loads the stream open on `fd` (a pipe, standard input) up to its end or its
// first 0x1A; `name` only labels an error report.
Result<Done> load_stream(int fd, const std::string& name, LineStore& lines, SlotTable& slots,
                         const LineUse& use = {});

// Opens, reads and loads the file `path`.
Result<Done> load_file(const std::string& path, LineStore& lines, SlotTable& slots,
                       const LineUse& use = {});

}  // namespace viewer
