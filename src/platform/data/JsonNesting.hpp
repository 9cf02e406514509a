#pragma once
#include <cstddef>
#include <string_view>

namespace platform {

// Where JSON text first opens an array or object deeper than `maxDepth` levels (the offset of that bracket
// in `text`), or npos when it never does. Brackets inside strings do not count. Parsing a file is refused on
// this before anything is built, because copying, comparing and dumping a parsed value recurse.
size_t FirstTooDeep(std::string_view text, int maxDepth);

}  // namespace platform
