// Writes the language reference: copies a template and puts, for every line
// that is a marker `@@NAME@@`, the section that the program's tables give,
// and for a marker within a line the limit of that name.
//
//   pincomp_reference TEMPLATE OUTPUT
//
// Ends with status 1, writing nothing, when a section is incomplete (a
// declaration without its meaning text) or a marker is unknown.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "reference_sections.h"

namespace {

bool ReadFile(const char* name, std::string* text) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return true;
}

// The marker name of a template line such as "@@DECLARATIONS@@", or empty.
std::string MarkerOf(const std::string& line) {
  if (line.size() > 4 && line.starts_with("@@") && line.ends_with("@@") &&
      line.find("@@", 2) == line.size() - 2) {
    return line.substr(2, line.size() - 4);
  }
  return "";
}

// `line` with every `@@NAME@@` in it replaced by its inline value.
std::string WithInlineValues(const std::string& line, std::vector<std::string>* problems) {
  std::string result;
  size_t position = 0;
  while (true) {
    const size_t open = line.find("@@", position);
    const size_t close = open == std::string::npos ? open : line.find("@@", open + 2);
    if (close == std::string::npos) break;
    const std::string name = line.substr(open + 2, close - open - 2);
    const pincomp::reference::InlineValue* value = pincomp::reference::FindInlineValue(name);
    result += line.substr(position, open - position);
    if (value == nullptr) {
      problems->push_back("unknown inline marker @@" + name + "@@");
    } else {
      result += std::to_string(value->value);
    }
    position = close + 2;
  }
  return result + line.substr(position);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pincomp_reference TEMPLATE OUTPUT\n";
    return 2;
  }
  std::string source;
  if (!ReadFile(argv[1], &source)) {
    std::cerr << "pincomp_reference: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<std::string> problems;
  std::string result;
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    const std::string marker = MarkerOf(line);
    if (marker.empty()) {
      result += WithInlineValues(line, &problems) + "\n";
      continue;
    }
    const pincomp::reference::Section* section = pincomp::reference::FindSection(marker);
    if (section == nullptr) {
      problems.push_back("unknown marker @@" + marker + "@@");
      continue;
    }
    result += section->write(&problems);
  }
  if (!problems.empty()) {
    for (const std::string& problem : problems)
      std::cerr << "pincomp_reference: " << problem << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << result;
  out.close();
  if (!out) {
    std::cerr << "pincomp_reference: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
