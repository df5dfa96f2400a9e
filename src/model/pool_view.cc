#include "model/pool_view.h"

#include <cstring>

#include "driver/diagnostics.h"
#include "model/pool.h"

namespace pincomp {
namespace {

[[noreturn]] void DamagedPool() {
  Fatal(STATUS_INVALID_FILE, "Invalid DOT file (case 2)");
}

// The bytes that a number field of the old layout occupies.
uint16_t NumberWidth(DeclKind kind) {
  return kind == DeclKind::LONG ? 4 : 2;
}

std::string_view TextOf(std::span<const uint8_t> bytes) {
  const void* zero = std::memchr(bytes.data(), 0, bytes.size());
  size_t length = zero == nullptr ? bytes.size() : static_cast<const uint8_t*>(zero) - bytes.data();
  return {reinterpret_cast<const char*>(bytes.data()), length};
}

}  // namespace

std::span<const uint8_t> PoolEntry(PoolRef ref) {
  if (ref.length == 0) return {};
  if (uint32_t{ref.offset} + ref.length > PoolUsed) DamagedPool();
  return {Pool + ref.offset, ref.length};
}

std::string_view PoolText(PoolRef ref) {
  std::span<const uint8_t> entry = PoolEntry(ref);
  if (entry.empty()) return {};
  if (std::memchr(entry.data(), 0, entry.size()) == nullptr) DamagedPool();
  return TextOf(entry);
}

std::span<const uint8_t> OldField(const OldFieldRow& row) {
  return OldFieldToFill(row);
}

std::span<uint8_t> OldFieldToFill(const OldFieldRow& row) {
  if (row.oldField == OldField::VF_PATH) return {VfPathBlock, row.oldSize};
  uint16_t size = row.oldSize != 0 ? row.oldSize : NumberWidth(row.kind);
  return {OldDotHeader + OldFieldOffset(row.oldField), size};
}

std::string_view OldText(const OldFieldRow& row) {
  return TextOf(OldField(row));
}

}  // namespace pincomp
