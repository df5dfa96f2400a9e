// Fuzzes command T on any text, with and without -o: every line is compiled
// as a code sequence, printed, converted and printed again. The two prints
// of a line must agree (the conversion hands back what it was given), and
// the printed lines, read by T once more, must print the same again. Every
// word of the input is also looked up in every vocabulary, and in the hashes
// through which the compilers look their words up, which must find what a
// scan of its rows from the first finds.
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "code/vocabulary.h"
#include "fuzz_harness.h"
#include "model/decl_table.h"
#include "model/name_table.h"
#include "pincomp/pincomp.h"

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
  RoundTrip test(oldFormat);
  Printed printed;
  printed.completed = fuzz::Succeeded(test.Lines(input, &printed.text));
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

// What a lookup gave: the value it stored when it found the word; when it
// did not, `value` must have been left alone (it holds `UNTOUCHED`).
constexpr int16_t UNTOUCHED = -12345;
std::optional<int16_t> FoundValue(bool found, int16_t value, const char* what,
                                  const std::string& word) {
  if (!found && value != UNTOUCHED) fuzz::Broken(what, word, "a value stored for no name");
  return found ? std::optional(value) : std::nullopt;
}

// `hash` must find for `word` what a scan of its vocabulary finds:
// `expected`, or nothing when there is none. It is asked with the word's
// bytes, and with the key that a compiler makes as it reads the word, each
// byte above 127 as DEL.
template <size_t ROWS>
void CheckHash(const NameHash<ROWS>& hash, const char* what, const std::string& word,
               std::optional<int16_t> expected) {
  WordKey key;
  for (char c : word) key.AddBits(static_cast<unsigned char>(c) > 127 ? '\x7F' : c);
  key.length = word.size();
  int16_t byBytes = UNTOUCHED, byKey = UNTOUCHED;
  const std::optional<int16_t> found[] = {
      FoundValue(hash.Find(word.data(), word.size(), &byBytes), byBytes, what, word),
      FoundValue(hash.Find(key, &byKey), byKey, what, word)};
  for (const std::optional<int16_t>& got : found) {
    if (got != expected) {
      fuzz::Broken(what, word + ": " + (expected ? std::to_string(*expected) : "nothing"),
                   word + ": " + (got ? std::to_string(*got) : "nothing"));
    }
  }
}

// The value of the row that a scan of `table` finds for `word`, if any.
std::optional<int16_t> ScannedValue(const std::string& word, NameTable table, int offset = 0) {
  const NameTableRow* row = ScanFor(word, table);
  if (row == nullptr) return std::nullopt;
  return static_cast<int16_t>(row->value + offset);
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
    // A word of a code sequence is a control-character name, else an output
    // keyword.
    std::optional<int16_t> codeWord = ScannedValue(word, ControlCharNames);
    if (!codeWord) codeWord = ScannedValue(word, OutputKeywords, KEYWORD_VALUE_OFFSET);
    CheckHash(CodeWordHash, "the code words' hash finds otherwise than a scan", word, codeWord);
    CheckHash(OperandNameHash, "the operand names' hash finds otherwise than a scan", word,
              ScannedValue(word, OperandNames));
    word.clear();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  CheckLookups(input);
  Check(input, false);
  Check(input, true);
  return 0;
}
