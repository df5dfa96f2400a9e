// Fuzzes the values of a parameter file on any bytes: every value read by
// its name, all of them and the pool's entries in turn, an edit and the
// file written back. The values that command d writes are found with d's
// own error where d refuses the file, and an edit that succeeds writes a
// file whose value reads back as it was set.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_harness.h"
#include "pincomp/fields.h"
#include "pincomp/pincomp.h"

using namespace pincomp;

namespace {

void CheckValues(const ParamFile& file) {
  std::vector<FieldValue> values;
  const Diagnostic fields = Fields(file, &values);
  fuzz::Succeeded(fields);
  // Command d converts a file of the old version before it writes it.
  ParamFile current = file;
  Diagnostic decompiled = Convert(current, CURRENT_DOT_VERSION);
  std::string text;
  if (decompiled.ok()) decompiled = Decompile(current, &text);
  if (fields.message != decompiled.message || fields.offset != decompiled.offset) {
    fuzz::Broken("Fields finds what Decompile finds", fuzz::Report(decompiled),
                 fuzz::Report(fields));
  }
  for (const FieldValue& value : values) {
    FieldValue again;
    fuzz::Require(Get(file, value.field, &again), "a value of Fields is there to Get", value.field);
    if (again.text != value.text || again.bytes != value.bytes) {
      fuzz::Broken("Get reads what Fields reads", value.text, again.text);
    }
  }
  std::vector<PoolEntryValue> entries;
  fuzz::Succeeded(PoolEntries(file, &entries));
}

void CheckEdit(ParamFile file) {
  if (!fuzz::Succeeded(Set(file, Field::COLUMNS, "100"))) return;
  std::string bytes;
  fuzz::Require(WriteParamFile(file, &bytes), "an edited file is written");
  ParamFile back;
  fuzz::Require(ReadParamFile(bytes, back), "an edited file reads back");
  FieldValue columns;
  if (fuzz::Succeeded(Get(back, Field::COLUMNS, &columns)) && columns.number != 100) {
    fuzz::Broken("COLUMNS reads back as it was set", "100", columns.text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParamFile file;
  if (!fuzz::Succeeded(ReadParamFile(fuzz::AsText(data, size), file))) return 0;
  CheckValues(file);
  CheckEdit(file);
  return 0;
}
