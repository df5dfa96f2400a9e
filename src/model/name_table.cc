#include "model/name_table.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace pincomp {
namespace {

// Every word of every text that is read is looked up, most of them in more
// than one vocabulary, and every byte that is printed by its name, so each
// vocabulary gets an index on its first lookup: its rows by a key made of
// the first two characters of their names, each key's rows linked in table
// order, and the first row of each value 0 to 255. A lookup thus compares a
// word only with the one or two names that begin much as it does (many
// control-character names share their first character), and finds what a
// scan from the first row finds.
constexpr size_t INDEXED_ROWS = 64;  // larger tables are scanned
constexpr size_t INDEXED_TABLES = 16;

struct NameIndex {
  std::array<int8_t, 256> firstWith;          // the first row whose name has a key, or -1
  std::array<int8_t, INDEXED_ROWS> nextWith;  // the next row with this one's key, or -1
  std::array<int16_t, 256> byValue;           // the first row of each value 0 to 255, or -1
};

// The index key of a name or word: its first two characters mixed (the
// terminating zero of an empty text is its whole key). Equal texts have
// equal keys; texts with different keys differ.
inline unsigned char KeyOf(const char* text) {
  const unsigned char first = static_cast<unsigned char>(text[0]);
  if (first == '\0') return 0;
  return static_cast<unsigned char>(first * 31 + static_cast<unsigned char>(text[1]));
}

// True when `a` and `b` are the same name: compared in place, since names
// are short and differ early.
bool SameName(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// The tables indexed so far, each at the place that its address gives it
// (or the next free one), so that the tables that take turns (one word tried
// in several) each come first where they are.
std::array<NameTable, INDEXED_TABLES> IndexedTables{};
std::array<NameIndex, INDEXED_TABLES> Indexes;
std::array<bool, INDEXED_TABLES> TooLarge{};

size_t HomeOf(NameTable table) {
  return (reinterpret_cast<uintptr_t>(table) >> 4) % INDEXED_TABLES;
}

// The index of `table` when it is not at its own place: found further on,
// or made on the table's first lookup; null for a table too large for an
// index, or when every index is taken.
const NameIndex* FindOrMakeIndex(NameTable table) {
  const size_t start = HomeOf(table);
  for (size_t probe = 0; probe < INDEXED_TABLES; ++probe) {
    size_t i = (start + probe) % INDEXED_TABLES;
    if (IndexedTables[i] == table) return TooLarge[i] ? nullptr : &Indexes[i];
    if (IndexedTables[i] != nullptr) continue;
    IndexedTables[i] = table;
    size_t rows = 0;
    while (table[rows].name != nullptr) ++rows;
    TooLarge[i] = rows > INDEXED_ROWS;
    if (TooLarge[i]) return nullptr;
    NameIndex& index = Indexes[i];
    index.firstWith.fill(-1);
    index.nextWith.fill(-1);
    index.byValue.fill(-1);
    // Linked from the last row to the first, so that each list runs in
    // table order.
    for (size_t row = rows; row-- > 0;) {
      const unsigned char key = KeyOf(table[row].name);
      index.nextWith[row] = index.firstWith[key];
      index.firstWith[key] = static_cast<int8_t>(row);
      int16_t value = table[row].value;
      if (value >= 0 && value < 256) index.byValue[value] = static_cast<int16_t>(row);
    }
    return &index;
  }
  return nullptr;
}

// The index of `table`; most tables stand at their own place.
inline const NameIndex* IndexOf(NameTable table) {
  const size_t home = HomeOf(table);
  if (IndexedTables[home] == table && !TooLarge[home]) return &Indexes[home];
  return FindOrMakeIndex(table);
}

}  // namespace

bool LookupName(const char* text, NameTable table, int16_t* value) {
  if (const NameIndex* index = IndexOf(table)) {
    // The names of the list have the key of `text`; the whole name decides.
    for (int row = index->firstWith[KeyOf(text)]; row >= 0; row = index->nextWith[row]) {
      if (SameName(table[row].name, text)) {
        *value = table[row].value;
        return true;
      }
    }
    return false;
  }
  for (const NameTableRow* row = table; row->name != nullptr; ++row) {
    if (std::strcmp(row->name, text) == 0) {
      *value = row->value;
      return true;
    }
  }
  return false;
}

const char* NameOf(int value, NameTable table) {
  const NameIndex* index = value >= 0 && value < 256 ? IndexOf(table) : nullptr;
  if (index != nullptr) {
    int16_t row = index->byValue[value];
    return row < 0 ? nullptr : table[row].name;
  }
  for (const NameTableRow* row = table; row->name != nullptr; ++row) {
    if (row->value == value) return row->name;
  }
  return nullptr;
}

}  // namespace pincomp
