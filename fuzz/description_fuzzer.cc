// Fuzzes the description compiler (command c) on any text. What compiles
// must be written whole, must decompile (command d) to a text that compiles
// and decompiles to the same text again, and must survive the way through
// the old format (-c -o, then command r) with every declaration that the old
// format holds keeping its values (a position reference keeps its value, not
// its spelling).
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "driver/command_line.h"
#include "driver/streams.h"
#include "fuzz_harness.h"
#include "model/decl_table.h"
#include "model/dot_file.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/pool.h"
#include "old_format_lines.h"
#include "paramfile/old_header_converter.h"
#include "paramfile/param_compiler.h"
#include "paramfile/param_decompiler.h"

using namespace pincomp;

namespace {

// The file that command c writes for the compiled image: the header and the
// pool as they stand in memory.
std::string ImageBytes() {
  std::string bytes(reinterpret_cast<const char*>(DotHeader), DOT_HEADER_BYTES);
  if (Pool != nullptr) bytes.append(reinterpret_cast<const char*>(Pool), PoolUsed);
  return bytes;
}

bool Compiles(std::string_view text, ProgramExit* how = nullptr) {
  fuzz::ResetProgram('c');
  InputName = "fuzz.txt";
  fuzz::SetInput(text, StreamMode::TEXT);
  return fuzz::Completes(CompileParameterFile, how);
}

// The description that command d prints for the current image.
std::string Decompiled(const char* what) {
  std::string text;
  ProgramExit how;
  if (!fuzz::WritesScratch('d', WriteParamText, &text, &how)) fuzz::Broken(what, "", how.text);
  return text;
}

// The declarations whose every value the old format holds.
const std::set<std::string>& OldDeclarations() {
  static const std::set<std::string> names = [] {
    std::set<std::string> held;
    for (const DeclEntry* row = DeclTable; row->name != nullptr;) {
      const DeclEntry* head = row;
      bool all = true;
      do {
        all = all && OldFieldOf(row->target) != nullptr;
        ++row;
      } while (row->name != nullptr && row->name[0] == '\0');
      if (all) held.insert(head->name);
    }
    return held;
  }();
  return names;
}

// The declaration lines of a decompiled text whose declarations the old
// format holds, continuation lines joined to their line, as the old format
// gives them back.
std::set<std::string> OldHeldLines(const std::string& text) {
  std::set<std::string> lines;
  for (const std::string& line : fuzz::DeclarationLines(text)) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos && OldDeclarations().count(line.substr(0, equals)) != 0) {
      lines.insert(fuzz::OldFormatLine(line));
    }
  }
  return lines;
}

void CheckOldFormatWay(const fuzz::Images& compiled, const std::string& decompiled) {
  fuzz::RestoreImages(compiled);
  fuzz::UseCommand('c');
  if (!fuzz::Completes(NewToOldHeader)) return;  // beyond what the old format holds
  OldFormat = true;
  std::string written;
  if (!fuzz::WritesScratch('c', WriteDotFile, &written)) {
    fuzz::Broken("a description converted to the old format is not written");
  }
  if (!fuzz::WritesScratch('d', WriteOldParamText, &written)) {
    fuzz::Broken("a description converted to the old format does not decompile");
  }
  OldFormat = false;
  fuzz::UseCommand('r');
  ProgramExit how;
  if (!fuzz::Completes(OldToNewHeader, &how)) {
    fuzz::Broken("an old-format image made from a description does not convert back", "", how.text);
  }
  const std::string back = Decompiled("a description back from the old format does not decompile");
  const std::set<std::string> before = OldHeldLines(decompiled);
  const std::set<std::string> after = OldHeldLines(back);
  for (const std::string& line : before) {
    if (after.count(line) == 0) {
      fuzz::Broken("a declaration changed on its way through the old format", decompiled, back);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Compiles(fuzz::AsText(data, size))) {
    const fuzz::Images compiled = fuzz::TakeImages();
    std::string written;
    if (!fuzz::WritesScratch('c', WriteDotFile, &written)) {
      fuzz::Broken("a compiled description is not written");
    }
    const std::string expected = ImageBytes();
    if (written != expected)
      fuzz::Broken("the written file differs from the image", expected, written);

    const std::string first = Decompiled("a compiled description does not decompile");
    ProgramExit how;
    if (!Compiles(first, &how))
      fuzz::Broken("a decompiled description does not compile", first, how.text);
    const std::string second = Decompiled("a recompiled description does not decompile");
    if (second != first) fuzz::Broken("decompiling is no fixed point", first, second);

    CheckOldFormatWay(compiled, first);
  }
  fuzz::ResetProgram(0);
  return 0;
}
