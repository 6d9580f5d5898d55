// Bounds of the object parser, shared with its tests.
#pragma once

namespace quorvane {

// Most arrays and dictionaries nested inside one another that one parse reads.
// The reader recurses once per level; the bound keeps hostile text such as a
// hundred thousand "[" from overflowing the stack (also on small thread stacks
// and in sanitizer builds). Real files nest a handful of levels. A container
// that would open one level deeper reads nothing, so the enclosing containers
// end there as they do at any unreadable byte: the parse returns the tree read
// so far and its length stops at the opening bracket that was refused.
constexpr int kMaxObjectNesting = 256;

}  // namespace quorvane
