#ifndef PINCOMP_MODEL_DOT_HEADER_H_
#define PINCOMP_MODEL_DOT_HEADER_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/pool.h"
#include "pincomp/codes.h"

namespace pincomp {

/// Bytes in the header of a current-format parameter file; the version
/// word that such a file carries is CURRENT_DOT_VERSION.
inline constexpr size_t DOT_HEADER_BYTES = 220;

/// The four bytes that begin a parameter file of either version.
inline constexpr uint8_t DOT_MAGIC_BYTES[4] = {'D', 'O', 'T', 0};

/// The fields of the DotHeader, by their offsets. Each field of a
/// declaration is named after it, with the value's number where the
/// declaration takes several.
enum class DotField : uint16_t {
  MAGIC = 0,        // 4 bytes: 'D', 'O', 'T', 0
  VERSION = 4,      // 3
  BLOCK_COUNT = 6,  // 1
  HEADER_SIZE = 8,  // 220
  POOL_SIZE = 10,   // bytes of pool after the header
  TYPE = 12,        // words from here on
  RESOLUTION_1 = 14,
  RESOLUTION_2 = 16,
  COLUMNS = 18,
  ONE_LINE_FEED = 20,
  BLANK_WIDTH = 22,
  METHOD_1 = 24,
  METHOD_2 = 26,
  MAX_WIDTH_1 = 28,
  MAX_WIDTH_2 = 30,
  PINS_1 = 32,
  PINS_2 = 34,
  MAX_LF = 36,
  FF_METHOD = 38,
  S_OPTION = 40,
  COMPRESS = 42,
  BITS_1 = 44,
  BITS_2 = 46,
  FIRST_BYTE_1 = 48,
  FIRST_BYTE_2 = 50,
  CHECKSUM_1 = 52,
  CHECKSUM_2 = 54,
  CHECKSUM_3 = 56,
  ALIGN_WIDTH = 58,
  VMU = 60,
  CHECKSUM_4 = 76,  // 32 bits
  COMMENT = 92,     // PoolRefs from here on
  ENV_NAME = 96,
  LOG_NAME = 100,
  FONT_PATH = 104,
  PAGE_WIDTH = 108,
  PAGE_HEIGHT = 112,
  FORM_LENGTH = 116,
  INIT1 = 120,
  INIT2 = 124,
  EXIT = 128,
  GRAPH_MODE = 132,
  GRAPH_END = 136,
  LINE_FEED = 140,
  POS_X = 144,
  FORM_FEED = 148,
  VF_PATH = 152,
  CHECKSUM_5 = 156,
  EXTENSION = 160,
  HEADER = 164,
  TRAILER = 168,
  ROW_BEGIN = 172,
  ROW_END = 176,
  DOUBLE_SIDED_LONG = 180,
  DOUBLE_SIDED_SHORT = 184,
  POS_Y = 188,
};

/// The offset of `field` in the DotHeader.
constexpr size_t FieldOffset(DotField field) {
  return static_cast<size_t>(field);
}

/// Little-endian fields of a header image of either version.
uint16_t GetWord(const uint8_t* image, size_t offset);
void SetWord(uint8_t* image, size_t offset, uint16_t value);
uint32_t GetLong(const uint8_t* image, size_t offset);
void SetLong(uint8_t* image, size_t offset, uint32_t value);
PoolRef GetPoolRef(const uint8_t* image, size_t offset);
void SetPoolRef(uint8_t* image, size_t offset, PoolRef ref);

/// The header of a current-format parameter file, byte for byte as in the
/// file (little-endian whatever the host), with its fields by name.
struct DotHeader {
  std::array<uint8_t, DOT_HEADER_BYTES> bytes{};

  uint16_t Word(DotField field) const { return GetWord(bytes.data(), FieldOffset(field)); }
  uint32_t Long(DotField field) const { return GetLong(bytes.data(), FieldOffset(field)); }
  PoolRef Ref(DotField field) const { return GetPoolRef(bytes.data(), FieldOffset(field)); }
  void SetWord(DotField field, uint16_t value) {
    pincomp::SetWord(bytes.data(), FieldOffset(field), value);
  }
  void SetLong(DotField field, uint32_t value) {
    pincomp::SetLong(bytes.data(), FieldOffset(field), value);
  }
  void SetRef(DotField field, PoolRef ref) { SetPoolRef(bytes.data(), FieldOffset(field), ref); }
};

}  // namespace pincomp

#endif  // PINCOMP_MODEL_DOT_HEADER_H_
