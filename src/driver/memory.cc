#include "driver/memory.h"

#include <cstdlib>
#include <cstring>

#include "driver/failure.h"

namespace pincomp {

void* XMalloc(size_t size) {
  return XRealloc(nullptr, size);
}

void* XRealloc(void* block, size_t size) {
  // A block of 0 bytes is still a block: ask for one byte so that a null
  // result always means failure.
  void* result = std::realloc(block, size == 0 ? 1 : size);
  if (result == nullptr) Fail(ErrorCode::OUT_OF_MEMORY);
  return result;
}

char* XStrDup(const char* text) {
  size_t size = std::strlen(text) + 1;
  return static_cast<char*>(std::memcpy(XMalloc(size), text, size));
}

}  // namespace pincomp
