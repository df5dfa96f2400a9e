#include "model/name_table.h"

#include <cstring>

namespace pincomp {

bool LookupName(const char* text, NameTable table, int16_t* value) {
  for (const NameTableRow* row = table; row->name != nullptr; ++row) {
    if (std::strcmp(row->name, text) == 0) {
      *value = row->value;
      return true;
    }
  }
  return false;
}

const char* NameOf(int value, NameTable table) {
  for (const NameTableRow* row = table; row->name != nullptr; ++row) {
    if (row->value == value) return row->name;
  }
  return nullptr;
}

}  // namespace pincomp
