#ifndef PINCOMP_TOOLS_REFERENCE_SECTIONS_H_
#define PINCOMP_TOOLS_REFERENCE_SECTIONS_H_

#include <string>
#include <vector>

namespace pincomp::reference {

/// A part of the language reference written from the program's tables, in
/// Markdown. `problems` collects what keeps a section from being complete.
using SectionWriter = std::string (*)(std::vector<std::string>* problems);

/// The section that the template line `@@marker@@` stands for.
struct Section {
  const char* marker;  // null in the row that ends the table
  SectionWriter write;
};

/// Every generated section, by its marker.
extern const Section Sections[];

/// The section of `marker`, or null.
const Section* FindSection(const std::string& marker);

/// A limit of the program that the template names inline as `@@name@@`.
struct InlineValue {
  const char* name;  // null in the row that ends the table
  long value;
};

extern const InlineValue InlineValues[];

/// The inline value of `name`, or null.
const InlineValue* FindInlineValue(const std::string& name);

}  // namespace pincomp::reference

#endif  // PINCOMP_TOOLS_REFERENCE_SECTIONS_H_
