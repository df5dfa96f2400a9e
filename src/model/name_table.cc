#include "model/name_table.h"

#include <cstring>

namespace pincomp {

bool LookupName(const char* text, NameTable table, int16_t* value) {
  for (const NameTableRow* row = table; row->name != nullptr; ++row) {
    // The first characters are compared first: most rows differ there, and
    // names are looked up once per word of every text that is read.
    if (row->name[0] == text[0] && std::strcmp(row->name, text) == 0) {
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
