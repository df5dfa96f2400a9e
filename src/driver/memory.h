#ifndef PINCOMP_DRIVER_MEMORY_H_
#define PINCOMP_DRIVER_MEMORY_H_

#include <cstddef>
#include <memory>

namespace pincomp {

/// A new block of `size` bytes; ends the command with "Out of memory" (100) when
/// none can be had.
void* XMalloc(size_t size);

/// `block` (or a new block when it is null) resized to `size` bytes, its
/// contents kept up to the smaller size; "Out of memory" (100) on failure.
void* XRealloc(void* block, size_t size);

/// A copy of `text` in a block from `XMalloc`.
char* XStrDup(const char* text);

/// A new array of `size` elements left uninitialised (a buffer that is
/// written before it is read), as std::make_unique_for_overwrite gives one;
/// written out so that standard libraries without that function build it too.
template <typename T>
std::unique_ptr<T[]> NewBuffer(size_t size) {
  return std::unique_ptr<T[]>(new T[size]);
}

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_MEMORY_H_
