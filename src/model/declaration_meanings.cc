/*
 * Keeps a paragraph of Markdown for each declaration name in a constant table and finds it by
 * name. MeaningOf walks the rows up to the null-named one and hands back the stored text itself;
 * ShortMeaningOf starts from that result and builds a new string from its opening clause. No state
 * is kept between calls, so their order is free. Because the short form is cut from the long one,
 * the first clause of a row has to make sense alone, and its punctuation decides where the short
 * form ends.
 */
#include "model/declaration_meanings.h"

#include <cstring>

// What the reference says of a value that pincomp only checks and stores.
#define AS_IT_STANDS "pincomp gives it no meaning of its own: the driver gets it as it stands."
// The plural partner of the macro above, for rows with several values. Both are macros because
// only adjacent literals join into one string, and they join without a separator, so the text
// before them must bring its own blank, as in `Beyond that, `.
#define THEY_STAND "pincomp gives them no meaning of their own: the driver gets them as they stand."
// Serves as the whole text of a row. Its first colon comes right after the opening words, so
// ShortMeaningOf gives `A code sequence` for every row that uses it.
#define CODE_SEQUENCE                                                                          \
  "A code sequence: pincomp compiles it and the driver runs it as it stands; when the driver " \
  "runs it is the driver's affair."
// Ends with a blank, unlike the other shared texts, because a row always continues it: FORM_LENGTH
// puts a sentence of its own in between, the page sizes go straight on to the closing wording.
#define DIMENSION                                                                        \
  "A dimension. pincomp checks its form and stores the text as written: it converts no " \
  "unit, `px` included, so the unit means what the driver takes it to mean. "

namespace pincomp {

// clang-format off
const DeclarationMeaning DeclarationMeanings[] = {
    {"COMMENT",            "A free text about the file; command d writes it back. " AS_IT_STANDS},
    {"TYPE",               "The kind of device the file describes, and with it which declarations the "
                           "file must have, may have and must not have (the table at the top). `DOT` "
                           "describes a dot-matrix printer with the layout of its pins (PINS, METHOD, "
                           "BLANK_WIDTH); `BITMAP` describes a bitmap file format (EXTENSION, HEADER, "
                           "TRAILER, COMPRESS, ALIGN_WIDTH, CHECKSUM); `DOT_HORZ` takes most declarations "
                           "of DOT without the pin layout, and the raster layout of BITMAP (BITS, "
                           "FIRST_BYTE, ROW_BEGIN, ROW_END). TYPE may stand on any line, the last "
                           "included. The old format has no TYPE: a file converted from it is DOT."},
    {"ENV_NAME",           "A name, stored in upper case: the letters a to z always, other letters as "
                           "the user's locale maps them (in a UTF-8 locale a letter changes only when "
                           "its upper-case form has as many bytes). " AS_IT_STANDS},
    {"LOG_NAME",           "A text. " AS_IT_STANDS},
    {"FONT_PATH",          "A text. " AS_IT_STANDS},
    {"VF_PATH",            "A text, which may be empty. In the old format it is kept in a block of "
                           "its own after the header, which is written only when VF_PATH is not "
                           "empty. " AS_IT_STANDS},
    {"PAGE_WIDTH",         DIMENSION AS_IT_STANDS},
    {"PAGE_HEIGHT",        DIMENSION AS_IT_STANDS},
    {"FORM_LENGTH",        DIMENSION "It may be empty. " AS_IT_STANDS},
    {"RESOLUTION",         "Two numbers. pincomp checks their range only; " THEY_STAND},
    {"COLUMNS",            "A number. pincomp checks its range only; " AS_IT_STANDS},
    {"ONE_LINE_FEED",      "A number, which may be left out (it is then 0, without a range check). "
                           AS_IT_STANDS},
    {"BLANK_WIDTH",        "A number, which may be left out (it is then 0, without a range check). "
                           AS_IT_STANDS},
    {"METHOD",             "Two numbers. pincomp uses them only in the check of VMU: a VMU above 1 "
                           "needs the second value to be 1, and the number of pins (see PINS) times "
                           "the first value must be a multiple of VMU. Beyond that, " THEY_STAND},
    {"MAX_WIDTH",          "Two numbers, both of which may be left out: `MAX_WIDTH=960` stores 960 "
                           "and 0, `MAX_WIDTH=` stores 0 and 0 (a left-out value has no range "
                           "check). " THEY_STAND},
    {"PINS",               "Two bit numbers. The number of pins is the difference of the two values, "
                           "without its sign, plus 1 (`PINS=7 0` is 8 pins); pincomp uses it only in "
                           "the check of VMU. Beyond that, " THEY_STAND},
    {"MAX_LF",             "A number. pincomp checks its range only; " AS_IT_STANDS},
    {"VMU",                "A number. Absent, it is 0. A VMU above 1 is checked against METHOD and "
                           "PINS: the second METHOD value must be 1 (`VMU=1 required for METHOD=%d "
                           "%d`), and the number of pins times the first METHOD value must be a "
                           "multiple of VMU (`VMU doesn't match PINS and METHOD`). A DOT_HORZ file "
                           "has no METHOD (it holds 0 0), so there a VMU above 1 is always refused. "
                           "VMU 0 and 1 are not checked. Beyond that, " AS_IT_STANDS},
    {"FF_METHOD",          "A keyword, `LF` or `FF`. Where it is absent (BITMAP forbids it) it holds "
                           "its default, FF. " AS_IT_STANDS},
    {"S_OPTION",           "A keyword, `OFF`, `SLOW` or `DOUBLE_STRIKE`; TYPE DOT_HORZ cannot use "
                           "DOUBLE_STRIKE. " AS_IT_STANDS},
    {"INIT1",              CODE_SEQUENCE},
    {"INIT2",              CODE_SEQUENCE},
    {"EXIT",               CODE_SEQUENCE},
    {"GRAPH_MODE",         CODE_SEQUENCE},
    {"GRAPH_END",          CODE_SEQUENCE},
    {"LINE_FEED",          CODE_SEQUENCE},
    {"FORM_FEED",          CODE_SEQUENCE},
    {"POS_X",              CODE_SEQUENCE},
    {"POS_Y",              CODE_SEQUENCE},
    {"DOUBLE_SIDED_LONG",  CODE_SEQUENCE},
    {"DOUBLE_SIDED_SHORT", CODE_SEQUENCE},
    {"ALIGN_WIDTH",        "A number from its list. Absent (DOT and DOT_HORZ forbid it), it holds 0. "
                           AS_IT_STANDS},
    {"BITS",               "Two bit numbers. For BITMAP and DOT_HORZ they must be `0 7` or `7 0` "
                           "(`` Use either `BITS=0 7' or `BITS=7 0' ``). Beyond that, " THEY_STAND},
    {"FIRST_BYTE",         "Two keywords: `TOP` or `BOTTOM`, then `LEFT` or `RIGHT`. " THEY_STAND},
    {"COMPRESS",           "A keyword, `NO`, `MSP` or `PCX`. pincomp compresses nothing itself. "
                           AS_IT_STANDS},
    {"EXTENSION",          "A text, which may be empty. " AS_IT_STANDS},
    {"HEADER",             CODE_SEQUENCE},
    {"TRAILER",            CODE_SEQUENCE},
    {"ROW_BEGIN",          CODE_SEQUENCE},
    {"ROW_END",            CODE_SEQUENCE},
    {"CHECKSUM",           "Five values: two numbers, a keyword, a 32-bit number and an expression, "
                           "which must end the line. The expression is stored without an output "
                           "word: the driver uses the value that it leaves. It may read any driver "
                           "value (CHECKSUM, VALUE and FILE_SIZE among them); position references "
                           "are code-sequence items and cannot stand here. pincomp gives the other "
                           "four values no meaning of their own: the driver gets them as they "
                           "stand."},
    {nullptr,              nullptr},
};
// clang-format on

const char* MeaningOf(const char* name) {
  // The end is tested before the comparison, so strcmp never gets the null name of the last row. A
  // new row must stand before that one to be found.
  for (const DeclarationMeaning* row = DeclarationMeanings; row->name != nullptr; ++row) {
    // The match is exact and depends on case: `PINS` finds its row, `pins` does not. The result
    // points to a string literal, which lasts as long as the program and must not be freed by the
    // caller.
    if (std::strcmp(row->name, name) == 0) return row->text;
  }
  return nullptr;
}

// For FF_METHOD the text begins "A keyword, `LF` or `FF`. Where it is absent", and the result is
// "A keyword, LF or FF". For CHECKSUM the colon comes first, which leaves "Five values".
std::string ShortMeaningOf(const char* name) {
  const char* text = MeaningOf(name);
  // Needed before the loop, which reads through the pointer at once. An unknown name thus gives an
  // empty string where MeaningOf gives null.
  if (text == nullptr) return {};
  std::string sentence;
  for (const char* at = text; *at != '\0'; ++at) {
    const bool ends = *at == '.' || *at == ':' || *at == ';';
    // Reading one character ahead stays inside the text, since the current one is not the
    // terminator. A stop inside a word, as in `1.5`, does not end the clause, nor does one
    // directly before a code mark, because the raw next character is tested. Leaving before the
    // append keeps the stop itself out.
    if (ends && (at[1] == ' ' || at[1] == '\0')) break;
    // Drops only the marks and keeps what stands between them. A text without an ending stop is
    // copied to its end.
    if (*at != '`') sentence += *at;
  }
  return sentence;
}

}  // namespace pincomp
