/*
 * Reads and writes little-endian words, longs and pool references at byte offsets of a header
 * image, the wider ones as two words; offsets are not checked here.
 */
#include "model/dot_header.h"

namespace pincomp {

// Fields are composed byte by byte, so the image reads the same on any host.

uint16_t GetWord(const uint8_t* image, size_t offset) {
  return static_cast<uint16_t>(image[offset] | image[offset + 1] << 8);
}

void SetWord(uint8_t* image, size_t offset, uint16_t value) {
  image[offset] = static_cast<uint8_t>(value);
  image[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint32_t GetLong(const uint8_t* image, size_t offset) {
  // Widened before the shift: a word promoted to int could overflow when shifted by 16.
  return GetWord(image, offset) | static_cast<uint32_t>(GetWord(image, offset + 2)) << 16;
}

void SetLong(uint8_t* image, size_t offset, uint32_t value) {
  SetWord(image, offset, static_cast<uint16_t>(value));
  SetWord(image, offset + 2, static_cast<uint16_t>(value >> 16));
}

PoolRef GetPoolRef(const uint8_t* image, size_t offset) {
  return {GetWord(image, offset), GetWord(image, offset + 2)};
}

void SetPoolRef(uint8_t* image, size_t offset, PoolRef ref) {
  // Length first, offset two bytes on, as GetPoolRef reads them.
  SetWord(image, offset, ref.length);
  SetWord(image, offset + 2, ref.offset);
}

}  // namespace pincomp
