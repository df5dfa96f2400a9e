#ifndef PINCOMP_MODEL_NAME_TABLE_H_
#define PINCOMP_MODEL_NAME_TABLE_H_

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

}  // namespace pincomp

#endif  // PINCOMP_MODEL_NAME_TABLE_H_
