// Hover, completion, symbols and go-to on small descriptions, in process:
// what each shows is read from the compiler's tables and the compiled file.

#include "language_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pincomp::lsp {
namespace {

// A DOT_HORZ description that compiles; line numbers from 0 in the cases.
const std::string kHorizontal =
    "* a page printer\n"                 // 0
    "TYPE=dot_horz\n"                    // 1
    "ENV_NAME=PAGE\n"                    // 2
    "LOG_NAME=page.log\n"                // 3
    "FONT_PATH=/fonts\n"                 // 4
    "PAGE_WIDTH=8.5in\n"                 // 5
    "PAGE_HEIGHT=-11.5cm\n"              // 6
    "RESOLUTION=300 150\n"               // 7
    "COLUMNS=2400\n"                     // 8
    "ONE_LINE_FEED=1\n"                  // 9
    "MAX_WIDTH=2400\n"                   // 10
    "MAX_LF=1\n"                         // 11
    "FF_METHOD=LF\n"                     // 12
    "S_OPTION=OFF\n"                     // 13
    "INIT1=ESC 'E ^[ 0x1b 033 \"AB\"\n"  // 14
    "INIT2=\n"                           // 15
    "EXIT=ESC \\\n"                      // 16
    "  WORD_HL (POS_X)\n"                // 17
    "LINE_FEED=\n"                       // 18
    "FORM_FEED=FF\n"                     // 19
    "POS_X=\n"                           // 20
    "BITS=0 7\n"                         // 21
    "FIRST_BYTE=TOP LEFT\n"              // 22
    "ROW_BEGIN=\n"                       // 23
    "ROW_END=\n";                        // 24

std::string HoverText(const std::string& text, size_t line, size_t byte) {
  const auto hover = HoverAt(text, {line, byte});
  return hover ? hover->markdown : "<none>";
}

TEST(LanguageHelpTest, HoversTellWhatTheTablesAndTheCompiledFileSay) {
  struct {
    const char* label;
    size_t line;
    size_t byte;
    std::string shown;  // the hover's text, or its start for a declaration
  } cases[] = {
      {"a dimension", 5, 12,
       "Stored as the text `8.5in`: the number 8.5 and the unit in. pincomp "
       "converts no unit."},
      {"a signed dimension", 6, 13,
       "Stored as the text `-11.5cm`: the number -11.5 and the unit "
       "cm. pincomp converts no unit."},
      {"the second number", 7, 16, "Stored as the 16-bit number 150 (0x0096)."},
      {"a keyword", 1, 7, "Stored as the 16-bit number 2 (0x0002)."},
      {"another keyword list", 22, 16, "Stored as the 16-bit number 1 (0x0001)."},
      {"a text", 3, 9, "Stored as the text `page.log`, as it stands."},
      {"a control name", 14, 7, "The control character ESC: the byte 27 (0x1B)."},
      {"a quoted character", 14, 10, "A quoted character: the byte 69 (0x45)."},
      {"a caret control", 14, 13, "A control character: the byte 27 (0x1B)."},
      {"a hexadecimal number", 14, 17, "A number: the byte 27 (0x1B)."},
      {"an octal number", 14, 22, "A number: the byte 27 (0x1B)."},
      {"a string", 14, 26, "A string: the bytes 65 (0x41) 66 (0x42)."},
      {"an output word in a continuation line", 17, 4,
       "The output word WORD_HL (opcode 115 (0x73)): sends the value of the expression after it."},
      {"an operand", 17, 12,
       "The driver value POS_X (stored as its number, 10): the driver supplies what it holds "
       "while the sequence runs."},
      {"a blank", 14, 9, "<none>"},
      {"a comment", 0, 3, "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The comparison is of the whole text, so a change of wording in a hover has to be made here
    // too.
    EXPECT_EQ(HoverText(kHorizontal, c.line, c.byte), c.shown);
  }
  // A 0 before a digit makes an octal number, in which 8 and 9 are no
  // digits: 08 and 09 are no number at all.
  struct {
    const char* text;
    std::string shown;
  } numbers[] = {
      {"INIT1=07\n", "A number: the byte 7 (0x07)."},
      {"INIT1=010\n", "A number: the byte 8 (0x08)."},
      {"INIT1=08\n", "<none>"},
      {"INIT1=09\n", "<none>"},
      {"INIT1=0377\n", "A number: the byte 255 (0xFF)."},
      {"INIT1=0400\n", "<none>"},
  };
  // Every text begins with `INIT1=`, so byte 6 is the leading 0 and byte 7 the digit after it. The
  // last two valid and invalid values mark the limit of a byte: 0377 is 3*64 + 7*8 + 7 = 255,
  // while 0400 is 256 and gets no hover.
  for (const auto& c : numbers) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HoverText(c.text, 0, 7), c.shown);
  }
}

TEST(LanguageHelpTest, ADeclarationsHoverGivesItsMeaningFieldsAndRequirement) {
  const std::string shown = HoverText(kHorizontal, 7, 3);
  EXPECT_TRUE(shown.starts_with(
      "**RESOLUTION**: The horizontal and the vertical resolution, in dots per inch."))
      << shown;
  // The two values lie side by side in the header: the first takes bytes 14 and 15, so the second
  // begins at 16.
  EXPECT_NE(shown.find("Value 1: number, in the header at offset 14 (2 bytes).\n\n"
                       "Value 2: number, in the header at offset 16 (2 bytes)."),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("TYPE=DOT_HORZ requires it."), std::string::npos) << shown;
  // The TYPE of the text decides: BLANK_WIDTH is forbidden for DOT_HORZ,
  // required without a TYPE (DOT).
  EXPECT_NE(HoverText(kHorizontal + "BLANK_WIDTH=3\n", 25, 0).find("TYPE=DOT_HORZ forbids it."),
            std::string::npos);
  EXPECT_NE(HoverText("BLANK_WIDTH=3\n", 0, 2).find("TYPE=DOT requires it."), std::string::npos);
  // The name is found although its case differs from the table's. The four bytes hold a place in
  // the pool, since a dimension is kept as text.
  EXPECT_NE(HoverText("Page_Width=1in\n", 0, 2).find("offset 108 (4 bytes: its place in the pool)"),
            std::string::npos);
}

TEST(LanguageHelpTest, CompletionsComeFromTheTablesMissingDeclarationsFirst) {
  // Where a name goes: every declaration, those that TYPE=DOT_HORZ needs
  // and the text lacks first.
  const std::string text = "TYPE=DOT_HORZ\nENV_NAME=x\n\n";
  std::vector<Proposal> names = CompletionsAt(text, {2, 0});
  // Editors order proposals by sortText, so the test does the same before it looks at the order;
  // the order in which CompletionsAt returns them is not relied on here.
  std::sort(names.begin(), names.end(),
            [](const Proposal& a, const Proposal& b) { return a.sortText < b.sortText; });
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front().label, "BITS=");  // the first missing one by name
  EXPECT_EQ(names.front().detail, "required by the TYPE, and missing");
  // The labels are joined into one string so that the place where a label is found tells its rank.
  // Three ranks are compared: missing and required (LOG_NAME), neither required nor given
  // (COMMENT), and given already (ENV_NAME).
  std::string order;
  for (const Proposal& proposal : names) order += proposal.label + " ";
  EXPECT_LT(order.find("LOG_NAME="), order.find("COMMENT="));
  EXPECT_LT(order.find("COMMENT="), order.find("ENV_NAME="));  // given already: last
  EXPECT_EQ(names.size(), 41u);  // every named row of the declaration table

  // Joins the labels in the order CompletionsAt returns them, unsorted, so the exact comparisons
  // below fix that order as well.
  auto labels = [](const std::string& description, Place place) {
    std::string all;
    for (const Proposal& proposal : CompletionsAt(description, place)) all += proposal.label + " ";
    return all;
  };
  // What is proposed depends on what stands before the place: keywords right after the `=` of
  // TYPE, units right after the digit of a dimension (`PAGE_WIDTH=8` is 12 bytes long), and code
  // words after a blank in a sequence.
  EXPECT_EQ(labels("TYPE=\n", {0, 5}), "DOT BITMAP DOT_HORZ ");
  EXPECT_EQ(labels("PAGE_WIDTH=8\n", {0, 12}), "px mm cm in pt pc bp dd cc sp ");
  const std::string code = labels("INIT1=ESC \n", {0, 10});
  // The blank after each word is the separator that `labels` adds; it keeps a word from matching
  // the front of a longer label.
  for (const char* word : {"NUL ", "ESC ", "DEL ", "WORD_LH ", "RES_X ", "POS_Y "}) {
    EXPECT_NE(code.find(word), std::string::npos) << word;
  }
  // COLUMNS takes a number, for which there is no list of words to offer.
  EXPECT_EQ(labels("COLUMNS=\n", {0, 8}), "");
}

TEST(LanguageHelpTest, SymbolsAreTheDeclarationsAndGoToFindsTheFirstOfTwo) {
  const std::string text = "* c\nINIT1=ESC \\\n  '@\n  columns=80\nX\nCOLUMNS=81\n";
  std::string outline;
  for (const Symbol& symbol : SymbolsOf(text)) {
    outline += symbol.name + " " + std::to_string(symbol.firstLine) + "-" +
               std::to_string(symbol.lastLine) + " " + std::to_string(symbol.nameSpan.begin) + ":" +
               std::to_string(symbol.nameSpan.end) + ", ";
  }
  EXPECT_EQ(outline, "INIT1 1-2 0:5, COLUMNS 3-3 2:9, COLUMNS 5-5 0:7, ");
  const auto first = DefinitionAt(text, {5, 3});
  // Stops the test here if nothing was found, since the lines below read through the optional.
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->line, 3u);
  EXPECT_EQ(first->begin, 2u);
  EXPECT_EQ(first->end, 9u);
  EXPECT_FALSE(DefinitionAt(text, {3, 4}).has_value());  // the first itself
  EXPECT_FALSE(DefinitionAt(text, {5, 8}).has_value());  // a value, not the name
  EXPECT_FALSE(DefinitionAt(text, {1, 2}).has_value());  // given once
}

}  // namespace
}  // namespace pincomp::lsp
