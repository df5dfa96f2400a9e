/*
 * Reports the library's version and lets a reader consume bytes held in memory in pieces,
 * returning 0 once they are spent.
 */
#include "library/library_edge.h"

#include <algorithm>
#include <cstring>

namespace pincomp {

const char* LibraryVersion() {
  return PINCOMP_VERSION;
}

long StringReader::Read(void* buffer, size_t size) {
  const size_t count = std::min(size, bytes_.size() - taken_);
  if (count > 0) std::memcpy(buffer, bytes_.data() + taken_, count);
  taken_ += count;
  return static_cast<long>(count);
}

}  // namespace pincomp
