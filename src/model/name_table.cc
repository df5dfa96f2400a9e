#include "model/name_table.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace pincomp {
namespace {

// Every word of every text that is read is looked up, most of them in more
// than one vocabulary, and every byte that is printed by its name, so each
// vocabulary gets an index of its names (hashed) and of its values 0 to 255
// on its first lookup. A name or value that several rows share is indexed by
// its first row only, so a lookup finds what a scan from the first row finds.
constexpr size_t INDEX_SLOTS = 128;               // a power of two
constexpr size_t INDEXED_ROWS = INDEX_SLOTS / 2;  // larger tables are scanned
constexpr size_t INDEXED_TABLES = 16;

struct NameIndex {
  std::array<int16_t, INDEX_SLOTS> rows;  // a row of the table, or -1
  std::array<int16_t, 256> byValue;       // the first row of each value 0 to 255, or -1
};

uint32_t NameHash(const char* name) {
  uint32_t hash = 2166136261u;
  for (; *name != '\0'; ++name) hash = (hash ^ static_cast<unsigned char>(*name)) * 16777619u;
  return hash;
}

// The slot where `name` stands in `index`, or the empty slot where it would.
size_t SlotOf(const NameIndex& index, NameTable table, const char* name) {
  size_t slot = NameHash(name) & (INDEX_SLOTS - 1);
  while (index.rows[slot] >= 0 && std::strcmp(table[index.rows[slot]].name, name) != 0) {
    slot = (slot + 1) & (INDEX_SLOTS - 1);
  }
  return slot;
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
    index.rows.fill(-1);
    index.byValue.fill(-1);
    for (size_t row = 0; row < rows; ++row) {
      size_t slot = SlotOf(index, table, table[row].name);
      if (index.rows[slot] < 0) index.rows[slot] = static_cast<int16_t>(row);
      int16_t value = table[row].value;
      if (value >= 0 && value < 256 && index.byValue[value] < 0) {
        index.byValue[value] = static_cast<int16_t>(row);
      }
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
    int16_t row = index->rows[SlotOf(*index, table, text)];
    if (row < 0) return false;
    *value = table[row].value;
    return true;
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
