#ifndef PINCOMP_MODEL_DOT_HEADER_H_
#define PINCOMP_MODEL_DOT_HEADER_H_

#include <cstddef>
#include <cstdint>

namespace pincomp {

/// A value in the pool: length (a text's counts its zero byte, a code
/// sequence's its END) and offset from the pool's first byte. Length 0 with
/// offset 0 marks a field without a value.
struct PoolRef {
  uint16_t length = 0;
  uint16_t offset = 0;
};

inline constexpr size_t DOT_HEADER_SIZE = 220;
inline constexpr uint16_t DOT_VERSION = 3;

/// The header of a current-format parameter file, byte for byte as in the
/// file (little-endian whatever the host).
extern uint8_t DotHeader[DOT_HEADER_SIZE];

/// Offsets of the DotHeader's fields.
enum DotField : uint16_t {
  DOT_MAGIC = 0,              // 4 bytes: 'D', 'O', 'T', 0
  DOT_VERSION_FIELD = 4,      // 3
  DOT_BLOCK_COUNT = 6,        // 1
  DOT_HEADER_SIZE_FIELD = 8,  // 220
  DOT_POOL_SIZE = 10,         // bytes of pool after the header
  DOT_TYPE = 12,
  DOT_RESOLUTION_1 = 14,
  DOT_RESOLUTION_2 = 16,
  DOT_COLUMNS = 18,
  DOT_ONE_LINE_FEED = 20,
  DOT_BLANK_WIDTH = 22,
  DOT_METHOD_1 = 24,
  DOT_METHOD_2 = 26,
  DOT_MAX_WIDTH_1 = 28,
  DOT_MAX_WIDTH_2 = 30,
  DOT_PINS_1 = 32,
  DOT_PINS_2 = 34,
  DOT_MAX_LF = 36,
  DOT_FF_METHOD = 38,
  DOT_S_OPTION = 40,
  DOT_COMPRESS = 42,
  DOT_BITS_1 = 44,
  DOT_BITS_2 = 46,
  DOT_FIRST_BYTE_1 = 48,
  DOT_FIRST_BYTE_2 = 50,
  DOT_CHECKSUM_1 = 52,
  DOT_CHECKSUM_2 = 54,
  DOT_CHECKSUM_3 = 56,
  DOT_ALIGN_WIDTH = 58,
  DOT_VMU = 60,
  DOT_CHECKSUM_4 = 76,  // 32 bits
  DOT_COMMENT = 92,     // PoolRefs from here on
  DOT_ENV_NAME = 96,
  DOT_LOG_NAME = 100,
  DOT_FONT_PATH = 104,
  DOT_PAGE_WIDTH = 108,
  DOT_PAGE_HEIGHT = 112,
  DOT_FORM_LENGTH = 116,
  DOT_INIT1 = 120,
  DOT_INIT2 = 124,
  DOT_EXIT = 128,
  DOT_GRAPH_MODE = 132,
  DOT_GRAPH_END = 136,
  DOT_LINE_FEED = 140,
  DOT_POS_X = 144,
  DOT_FORM_FEED = 148,
  DOT_VF_PATH = 152,
  DOT_CHECKSUM_5 = 156,
  DOT_EXTENSION = 160,
  DOT_HEADER = 164,
  DOT_TRAILER = 168,
  DOT_ROW_BEGIN = 172,
  DOT_ROW_END = 176,
  DOT_DOUBLE_SIDED_LONG = 180,
  DOT_DOUBLE_SIDED_SHORT = 184,
  DOT_POS_Y = 188,
};

/// Little-endian fields of a header image.
uint16_t GetWord(const uint8_t* image, size_t offset);
void SetWord(uint8_t* image, size_t offset, uint16_t value);
uint32_t GetLong(const uint8_t* image, size_t offset);
void SetLong(uint8_t* image, size_t offset, uint32_t value);
PoolRef GetPoolRef(const uint8_t* image, size_t offset);
void SetPoolRef(uint8_t* image, size_t offset, PoolRef ref);

}  // namespace pincomp

#endif  // PINCOMP_MODEL_DOT_HEADER_H_
