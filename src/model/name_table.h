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

/// A vocabulary: rows ended by a row whose name is null. Lookups scan from
/// the first row: the first match wins.
using NameTable = const NameTableRow*;

/// True when the texts `a` and `b` are the same, byte for byte.
constexpr bool SameName(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

/// If a row's name equals `text` byte for byte, stores its value in `value`
/// and returns true; otherwise returns false and leaves `value` alone.
constexpr bool LookupName(const char* text, NameTable table, int16_t* value) {
  for (const NameTableRow* row = table; row->name != nullptr; ++row) {
    if (SameName(row->name, text)) {
      *value = row->value;
      return true;
    }
  }
  return false;
}

/// The name of the first row whose value is `value`, or null.
constexpr const char* NameOf(int value, NameTable table) {
  for (const NameTableRow* row = table; row->name != nullptr; ++row) {
    if (row->value == value) return row->name;
  }
  return nullptr;
}

/// A word's key for `NameHash`, made a character at a time as the word is
/// read: its characters, seven bits each, and its length. Two texts of at
/// most `LONGEST` ASCII characters other than NUL have the same key only
/// when they are the same text, and then the same bits: no character adds
/// zero bits, so the bits alone tell the length.
struct WordKey {
  static constexpr size_t LONGEST = 9;

  uint64_t bits = 0;
  uint8_t seen = 0;  // the characters or-ed, so that a byte above 127 (or NUL) shows
  size_t length = 0;

  constexpr void Add(char c) {
    const uint8_t byte = static_cast<uint8_t>(c);
    bits = bits << 7 | byte;  // a byte above 127 makes the key inexact
    seen |= byte == 0 ? 0x80 : byte;
    ++length;
  }
  /// As `AddAscii`, leaving the length to the caller. A reader that has
  /// this add DEL for each byte above 127 finds no name for the word, as no
  /// name holds DEL.
  constexpr void AddBits(char c) { bits = bits << 7 | static_cast<uint8_t>(c); }
  /// As `Add`, for a character known to be ASCII and not NUL.
  constexpr void AddAscii(char c) {
    bits = bits << 7 | static_cast<uint8_t>(c);
    ++length;
  }
  /// False when the text cannot be told apart from others by its key.
  constexpr bool Exact() const { return length <= LONGEST && (seen & 0x80) == 0; }
};

/// A vocabulary's names hashed when the program is built, for the words
/// that are looked up most: a word is found by its key alone, in the one
/// slot that its key can have. The hash is perfect: each name has a slot of
/// its own. A vocabulary whose names are not all ASCII of at most
/// `WordKey::LONGEST` characters, or for which no perfect hash is found,
/// does not build.
template <size_t ROWS>
class NameHash {
 public:
  consteval explicit NameHash(const NameTableRow (&table)[ROWS]) { Build(table); }
  consteval explicit NameHash(const std::array<NameTableRow, ROWS>& table) { Build(table.data()); }

  /// As `LookupName`, for the text whose key is `key`.
  constexpr bool Find(const WordKey& key, int16_t* value) const {
    if (!key.Exact()) return false;
    const Slot& slot = slots_[SlotOf(key.bits, multiplier_)];
    if (slot.bits != key.bits) return false;
    *value = slot.value;
    return true;
  }

  /// As `LookupName`, for the `length` bytes at `text`.
  constexpr bool Find(const char* text, size_t length, int16_t* value) const {
    WordKey key;
    for (size_t i = 0; i < length && i <= WordKey::LONGEST; ++i) key.Add(text[i]);
    key.length = length;
    return Find(key, value);
  }

 private:
  // A slot without a name holds bits that no key has: a key's top bit is
  // always clear.
  static constexpr uint64_t NO_NAME = ~uint64_t{0};
  struct Slot {
    uint64_t bits = NO_NAME;
    int16_t value = 0;
  };

  // Eight slots a row make a perfect hash easy to find.
  static constexpr int SLOT_BITS = [] {
    int bits = 3;
    while ((size_t{1} << bits) < 8 * ROWS) ++bits;
    return bits;
  }();
  static constexpr uint64_t FIRST_MULTIPLIER = 0x9E3779B97F4A7C15;
  static constexpr uint64_t MULTIPLIERS_TRIED = 10000;

  static constexpr size_t SlotOf(uint64_t bits, uint64_t multiplier) {
    return static_cast<size_t>((bits * multiplier) >> (64 - SLOT_BITS));
  }

  constexpr void Build(const NameTableRow* table) {
    // Odd multipliers that differ in their high bits, as the slot does.
    for (uint64_t attempt = 0; attempt < MULTIPLIERS_TRIED; ++attempt) {
      if (Place(table, FIRST_MULTIPLIER * (2 * attempt + 1))) return;
    }
    throw "no perfect hash for the vocabulary";
  }

  // Gives each name of `table` a slot of its own under `multiplier`, the
  // first row of each name only; false when two names meet.
  constexpr bool Place(const NameTableRow* table, uint64_t multiplier) {
    slots_ = {};
    for (const NameTableRow* row = table; row->name != nullptr; ++row) {
      WordKey key;
      for (const char* c = row->name; *c != '\0'; ++c) {
        // No name holds DEL, which a key may stand in for the bytes above
        // 127 with (see `WordKey`).
        if (*c == '\x7F') throw "a name that holds DEL";
        key.Add(*c);
      }
      if (!key.Exact()) throw "a name that its key does not tell apart";
      Slot& slot = slots_[SlotOf(key.bits, multiplier)];
      if (slot.bits != NO_NAME) {
        if (slot.bits == key.bits) continue;  // a later row
        return false;
      }
      slot = {key.bits, row->value};
    }
    multiplier_ = multiplier;
    return true;
  }

  uint64_t multiplier_ = 0;
  std::array<Slot, size_t{1} << SLOT_BITS> slots_{};
};

}  // namespace pincomp

#endif  // PINCOMP_MODEL_NAME_TABLE_H_
