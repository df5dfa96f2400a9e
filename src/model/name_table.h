#ifndef PINCOMP_MODEL_NAME_TABLE_H_
#define PINCOMP_MODEL_NAME_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace pincomp {

/// One row of a vocabulary: an upper-case name and its value.
struct NameTableRow {
  const char* name;  // null in the row that ends the table
  int16_t value;
};

/// A vocabulary: rows ended by a row whose name is null. Lookups find what a
/// scan from the first row finds: the first match wins. A vocabulary is a
/// constant that lives for the whole run (lookups index it by its address).
using NameTable = const NameTableRow*;

/// If a row's name equals `text` byte for byte, stores its value in `value`
/// and returns true; otherwise returns false and leaves `value` alone.
bool LookupName(const char* text, NameTable table, int16_t* value);

/// The name of the first row whose value is `value`, or null.
const char* NameOf(int value, NameTable table);

/// A vocabulary's names hashed when the program is built, for the words
/// that are looked up most: a word whose length is known is compared with
/// the one name that can be it. The hash is perfect: each name has a slot of
/// its own, found from the word's length and its first, second and last
/// characters, so that a word whose key differs from its slot's is no name.
/// A vocabulary with two names of one key does not build.
template <size_t ROWS>
class NameHash {
 public:
  consteval explicit NameHash(const NameTableRow (&table)[ROWS]) : table_(table) {
    for (uint32_t multiplier = FIRST_MULTIPLIER;; multiplier += 2) {
      if (multiplier == FIRST_MULTIPLIER + 2 * MULTIPLIERS_TRIED) {
        throw "no perfect hash for the vocabulary";
      }
      if (Place(multiplier)) return;
    }
  }

  /// As `LookupName`, for the `length` bytes at `text`.
  bool Find(const char* text, size_t length, int16_t* value) const {
    if (length > LONGEST_NAME) return false;
    const uint32_t key = KeyOf(text, length);
    const Slot& slot = slots_[SlotOf(key, multiplier_)];
    if (slot.row < 0 || slot.key != key) return false;
    // The key holds the length and three characters; the rest decides.
    const char* name = table_[slot.row].name;
    for (size_t i = 2; i + 1 < length; ++i) {
      if (name[i] != text[i]) return false;
    }
    *value = table_[slot.row].value;
    return true;
  }

 private:
  struct Slot {
    uint32_t key = 0;
    int16_t row = -1;  // the row whose name has this slot, or -1
  };

  // Eight slots a row make a perfect hash easy to find.
  static constexpr int SLOT_BITS = [] {
    int bits = 3;
    while ((size_t{1} << bits) < 8 * ROWS) ++bits;
    return bits;
  }();
  // A name's length is a byte of its key.
  static constexpr size_t LONGEST_NAME = 255;
  static constexpr uint32_t FIRST_MULTIPLIER = 0x9E3779B1;
  static constexpr uint32_t MULTIPLIERS_TRIED = 10000;

  // The length and the first, second and last characters: every name of
  // at most four characters is its key and its third character.
  static constexpr uint32_t KeyOf(const char* text, size_t length) {
    if (length == 0) return 0;
    const uint32_t first = static_cast<unsigned char>(text[0]);
    const uint32_t second = length > 1 ? static_cast<unsigned char>(text[1]) : 0;
    const uint32_t last = static_cast<unsigned char>(text[length - 1]);
    return static_cast<uint32_t>(length) | first << 8 | second << 16 | last << 24;
  }

  static constexpr size_t SlotOf(uint32_t key, uint32_t multiplier) {
    return static_cast<uint32_t>(key * multiplier) >> (32 - SLOT_BITS);
  }

  // Gives each name a slot of its own under `multiplier`, the first of
  // each name only; false when two names meet.
  constexpr bool Place(uint32_t multiplier) {
    slots_ = {};
    for (size_t row = 0; table_[row].name != nullptr; ++row) {
      const char* name = table_[row].name;
      size_t length = 0;
      while (name[length] != '\0') ++length;
      if (length > LONGEST_NAME) throw "a name too long for the hash";
      const uint32_t key = KeyOf(name, length);
      Slot& slot = slots_[SlotOf(key, multiplier)];
      if (slot.row >= 0) {
        if (!SameName(table_[slot.row].name, name)) return false;
        continue;
      }
      slot = {key, static_cast<int16_t>(row)};
    }
    multiplier_ = multiplier;
    return true;
  }

  static constexpr bool SameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
      ++a;
      ++b;
    }
    return *a == *b;
  }

  const NameTableRow* table_;
  uint32_t multiplier_ = 0;
  std::array<Slot, size_t{1} << SLOT_BITS> slots_{};
};

}  // namespace pincomp

#endif  // PINCOMP_MODEL_NAME_TABLE_H_
