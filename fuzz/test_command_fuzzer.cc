// Fuzzes command T on any text, with and without -o: every line is compiled
// as a code sequence, printed, converted and printed again. The two prints
// of a line must agree (the conversion hands back what it was given), and
// the printed lines, read by T once more, must print the same again. Every
// word of the input is also looked up in every vocabulary, which must find
// what a scan of its rows from the first finds.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "code/vocabulary.h"
#include "commands/test_command.h"
#include "driver/command_line.h"
#include "driver/streams.h"
#include "fuzz_harness.h"
#include "model/decl_table.h"
#include "model/name_table.h"

using namespace pincomp;

namespace {

// The lines printed by T, each with the continuation lines that belong to
// it, in the text stream's own line ends (so that a line read back is the
// line written), and whether T read its input to the end.
struct Printed {
  bool completed;
  std::string text;
  std::vector<std::string> lines;
};

Printed RunTest(std::string_view input, bool oldFormat) {
  fuzz::ResetProgram('T', oldFormat);
  fuzz::SetInput(input, StreamMode::TEXT);
  fuzz::CaptureOutput(StreamMode::TEXT);
  Printed printed;
  printed.completed = fuzz::Completes(TestLines);
  printed.text = fuzz::TakeOutput();
  std::istringstream in(printed.text);
  std::string line, joined;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    joined += line;
    if (joined.size() >= 2 && joined.compare(joined.size() - 2, 2, " \\") == 0) {
      joined += "\r\n";
      continue;
    }
    printed.lines.push_back(joined);
    joined.clear();
  }
  if (!joined.empty()) printed.lines.push_back(joined);
  return printed;
}

void Check(std::string_view input, bool oldFormat) {
  const Printed first = RunTest(input, oldFormat);
  if (!first.completed) return;
  if (first.lines.size() % 2 != 0) fuzz::Broken("T printed an odd number of lines", "", first.text);
  std::string again;
  for (size_t i = 0; i < first.lines.size(); i += 2) {
    if (first.lines[i] != first.lines[i + 1]) {
      fuzz::Broken(oldFormat ? "a sequence prints otherwise in the old format"
                             : "a sequence prints otherwise after the old-to-new conversion",
                   first.lines[i], first.lines[i + 1]);
    }
    again += first.lines[i] + "\r\n";
  }
  const Printed second = RunTest(again, oldFormat);
  if (!second.completed)
    fuzz::Broken("a printed sequence does not compile again", again, second.text);
  if (second.text != first.text)
    fuzz::Broken("printing is no fixed point", first.text, second.text);
}

// The vocabularies of both languages.
const NameTable VOCABULARIES[] = {
    ControlCharNames, OutputKeywords,  OperandNames,    KeywordLists[0], KeywordLists[1],
    KeywordLists[2],  KeywordLists[3], KeywordLists[4], KeywordLists[5], KeywordLists[6],
};

// What a scan of `table` from its first row finds for `word`.
const NameTableRow* ScanFor(const std::string& word, NameTable table) {
  for (const NameTableRow* row = table; row->name != nullptr; ++row) {
    if (word == row->name) return row;
  }
  return nullptr;
}

// The name of a value is the first row's that holds it, for every value
// that a vocabulary can hold; checked once.
void CheckNamesOfValues() {
  for (NameTable table : VOCABULARIES) {
    for (int value = -32768; value <= 32767; ++value) {
      const NameTableRow* first = table;
      while (first->name != nullptr && first->value != value) ++first;
      const char* name = NameOf(value, table);
      if (name != first->name) {
        fuzz::Broken("the name of a value is not the first of the vocabulary",
                     first->name != nullptr ? first->name : "none",
                     name != nullptr ? name : "none");
      }
    }
  }
}

void CheckLookups(std::string_view input) {
  static const bool namesChecked = (CheckNamesOfValues(), true);
  (void)namesChecked;
  std::string word;
  for (size_t i = 0; i <= input.size(); ++i) {
    const char c = i < input.size() ? input[i] : ' ';
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      word += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      continue;
    }
    // The program looks up texts that end at a zero byte.
    word.resize(std::strlen(word.c_str()));
    for (NameTable table : VOCABULARIES) {
      const NameTableRow* row = ScanFor(word, table);
      int16_t value = -12345;
      const bool found = LookupName(word.c_str(), table, &value);
      if (found != (row != nullptr) || (found && value != row->value) ||
          (!found && value != -12345)) {
        fuzz::Broken("a lookup finds otherwise than a scan of the vocabulary", word,
                     found ? std::to_string(value) : "nothing");
      }
    }
    word.clear();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  CheckLookups(input);
  Check(input, false);
  Check(input, true);
  fuzz::ResetProgram(0);
  return 0;
}
