/*
 * Turns pool references and old-field rows into bounded views, without copying. Pool entries are
 * checked against the bytes in use before a pointer is formed, and texts are then cut at their
 * first zero byte.
 */
#include "model/pool_view.h"

#include <cstring>
#include <type_traits>

#include "driver/failure.h"

namespace pincomp {
namespace {

std::string_view TextOf(std::span<const uint8_t> bytes) {
  const void* zero = std::memchr(bytes.data(), 0, bytes.size());
  size_t length = zero == nullptr ? bytes.size() : static_cast<const uint8_t*>(zero) - bytes.data();
  return {reinterpret_cast<const char*>(bytes.data()), length};
}

// The bytes of the old field of `row` in `image`, const or not.
template <typename Image>
auto FieldIn(Image& image, const OldFieldRow& row) {
  using Byte = std::remove_reference_t<decltype(image.header[0])>;
  // Handled first because VF_PATH's offset is -1, which must not reach OldFieldOffset.
  if (row.oldField == OldField::VF_PATH) return std::span<Byte>(image.vfPath.data(), row.oldSize);
  // An oldSize of 0 leaves the width to the row's kind.
  const uint16_t size = row.oldSize != 0 ? row.oldSize : KindOf(row.kind).fieldBytes;
  return std::span<Byte>(image.header.data() + OldFieldOffset(row.oldField), size);
}

}  // namespace

std::span<const uint8_t> PoolEntry(const Pool& pool, PoolRef ref) {
  if (ref.length == 0) return {};
  // With 100 bytes in use, offset 90 allows length 10 but fails at 11.
  if (uint32_t{ref.offset} + ref.length > pool.Used()) Fail(ErrorCode::DAMAGED_POOL_REFERENCE);
  return {pool.Data() + ref.offset, ref.length};
}

std::string_view PoolText(const Pool& pool, PoolRef ref) {
  std::span<const uint8_t> entry = PoolEntry(pool, ref);
  if (entry.empty()) return {};
  // Checked here because TextOf would accept an entry without a zero byte whole, as it does for
  // old fields.
  if (std::memchr(entry.data(), 0, entry.size()) == nullptr) Fail(ErrorCode::DAMAGED_TEXT);
  return TextOf(entry);
}

std::span<const uint8_t> OldFieldBytes(const OldImage& image, const OldFieldRow& row) {
  return FieldIn(image, row);
}

std::span<uint8_t> OldFieldToFill(OldImage& image, const OldFieldRow& row) {
  return FieldIn(image, row);
}

std::string_view OldText(const OldImage& image, const OldFieldRow& row) {
  return TextOf(OldFieldBytes(image, row));
}

}  // namespace pincomp
