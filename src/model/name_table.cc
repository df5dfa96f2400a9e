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

// The index of `table`, made on its first lookup; null for a table too
// large for an index, or when every index is taken.
const NameIndex* IndexOf(NameTable table) {
  static std::array<NameTable, INDEXED_TABLES> tables{};
  static std::array<NameIndex, INDEXED_TABLES> indexes;
  static std::array<bool, INDEXED_TABLES> too_large{};
  // A table's place is found from its address, so that the tables that
  // take turns (one word tried in several) each come first where they are.
  size_t start = (reinterpret_cast<uintptr_t>(table) >> 4) % INDEXED_TABLES;
  for (size_t probe = 0; probe < INDEXED_TABLES; ++probe) {
    size_t i = (start + probe) % INDEXED_TABLES;
    if (tables[i] == table) return too_large[i] ? nullptr : &indexes[i];
    if (tables[i] != nullptr) continue;
    tables[i] = table;
    size_t rows = 0;
    while (table[rows].name != nullptr) ++rows;
    too_large[i] = rows > INDEXED_ROWS;
    if (too_large[i]) return nullptr;
    NameIndex& index = indexes[i];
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
