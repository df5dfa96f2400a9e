/*
 * Holds the explanatory text for the declarations and driver values and finds the right one for a
 * caller. The shared closing sentences are macros, pasted into the table entries as string
 * literals. MeaningOf walks DeclTable and the meanings in step and picks by position, so both must
 * keep the same order; the names in the meanings table are tested only for null, not compared.
 * ShortMeaningOf takes that result and cuts it down to its first sentence. Driver values work the
 * other way: DriverValueMeaningOf searches by name, so the order of their rows is free. Both
 * tables are constant and end in a row of nulls.
 */
#include "model/declaration_meanings.h"

#include <cstring>

// What the reference adds to a value that pincomp only checks and stores:
// the driver reads it as it stands.
#define AS_IT_STANDS "pincomp checks it and stores it; the driver reads it as it stands."
// The form for declarations with several values. It has to be a literal, since only adjacent
// literals are joined at compile time. It brings no leading blank and starts in lower case, so it
// can follow either a finished sentence or "Beyond that, "; the text in front must supply the
// blank.
#define THEY_STAND "pincomp checks them and stores them; the driver reads them as they stand."
// This one starts with a blank because the entries put it straight after a full stop. The blank
// also matters to ShortMeaningOf, which ends a sentence only where a blank or the end follows the
// stop: in GRAPH_MODE's entry, "write PIXELS." would otherwise run on into "pincomp compiles" and
// the short form would become the whole text.
#define SEQUENCE                                                                     \
  " pincomp compiles the sequence and stores it; the driver runs it and sends what " \
  "it writes."
// Follows the full stop of a dimension's own text directly, so it too carries its leading blank.
// With it, the short form of PAGE_WIDTH stops after "one file holds)" and leaves this sentence
// out.
#define DIMENSION                                                             \
  " A dimension: pincomp checks its form and stores the text as written; it " \
  "converts no unit, `px` included, so the driver reads the unit as it stands."

namespace pincomp {

// The first sentence of each meaning says what the value is to the driver,
// as the examples of descriptions use it; the rest says what pincomp
// checks. The inspector of a parameter file shows the first clause.
// clang-format off
const DeclarationMeaning DeclarationMeanings[] = {
    {"COMMENT",            "A free text that describes the file, for its readers; command d writes "
                           "it back. " AS_IT_STANDS},
    {"TYPE",               "The kind of device the file describes, DOT, DOT_HORZ or BITMAP, and "
                           "with it which declarations the file must have, may have and must not "
                           "have. `DOT` is a dot-matrix printer that takes its graphics a column "
                           "of pins at a time, with the layout of its pins (PINS, METHOD, "
                           "BLANK_WIDTH); `DOT_HORZ` is a printer that takes its graphics a raster "
                           "row at a time: most declarations of DOT without the pin layout, and "
                           "the raster layout of BITMAP (BITS, FIRST_BYTE, ROW_BEGIN, ROW_END); "
                           "`BITMAP` is a bitmap file format that the driver writes instead of "
                           "driving a printer (EXTENSION, HEADER, TRAILER, COMPRESS, ALIGN_WIDTH, "
                           "CHECKSUM). TYPE may stand on any line, the last included. The old "
                           "format has no TYPE: a file converted from it is DOT."},
    {"ENV_NAME",           "The name of the environment variable that holds the driver's options "
                           "for this printer. It is stored in upper case: the letters a to z "
                           "always, other letters as the user's locale maps them (in a UTF-8 "
                           "locale a letter changes only when its upper-case form has as many "
                           "bytes)."},
    {"LOG_NAME",           "The name of the driver's transcript file. " AS_IT_STANDS},
    {"FONT_PATH",          "Where the driver finds the font files for this resolution. "
                           AS_IT_STANDS},
    {"VF_PATH",            "A second path for the driver beside FONT_PATH, which may be empty. In "
                           "the old format it is kept in a block of its own after the header, "
                           "which is written only when VF_PATH is not empty. " AS_IT_STANDS},
    {"PAGE_WIDTH",         "The width of the page (for BITMAP, of the page that one file "
                           "holds)." DIMENSION},
    {"PAGE_HEIGHT",        "The height of the page (for BITMAP, of the page that one file "
                           "holds)." DIMENSION},
    {"FORM_LENGTH",        "The length of one form of continuous paper; it may be empty."
                           DIMENSION},
    {"RESOLUTION",         "The horizontal and the vertical resolution, in dots per inch. "
                           "Sequences read the resolution as the driver values RES_X and RES_Y. "
                           THEY_STAND},
    {"COLUMNS",            "The pixel columns across the printable width. " AS_IT_STANDS},
    {"ONE_LINE_FEED",      "The paper feed of one band of graphics, in pixel rows (for DOT, the "
                           "rows that one pass of the pins prints; for DOT_HORZ, the height of one "
                           "graphics line). Sequences read it as the driver value ONE_LF, which "
                           "the position references of INIT1 and INIT2 write. It may be left out "
                           "(it is then 0, without a range check). " AS_IT_STANDS},
    {"BLANK_WIDTH",        "The least run of blank columns, in pixels, that the driver skips with "
                           "POS_X instead of sending it as graphics. It may be left out (it is "
                           "then 0, without a range check). " AS_IT_STANDS},
    {"METHOD",             "The bytes of each graphics column (1 to 8), and the passes of the head "
                           "for each band (1 to 6, 1 for no interleaving). pincomp uses them only in the check of VMU: a VMU "
                           "above 1 needs the second value to be 1, and the number of pins (see "
                           "PINS) times the first value must be a multiple of VMU. Beyond that, "
                           THEY_STAND},
    {"MAX_WIDTH",          "The most columns that one graphics command may carry, and a second "
                           "number; both may be left out: `MAX_WIDTH=960` stores 960 and 0, "
                           "`MAX_WIDTH=` stores 0 and 0 (a left-out value has no range check). "
                           THEY_STAND},
    {"PINS",               "The bit of each graphics byte that fires the topmost of its pins, and "
                           "the bit that fires the bottom one (`PINS=7 0`: bit 7 is the top one). "
                           "The number of pins is the difference of the two values, without its "
                           "sign, plus 1 (`PINS=7 0` is 8 pins); pincomp uses it only in the check "
                           "of VMU. Beyond that, " THEY_STAND},
    {"MAX_LF",             "The longest paper feed, in pixel rows, that one LINE_FEED may ask for. "
                           "Sequences read it as the driver value MAX_LF. " AS_IT_STANDS},
    {"VMU",                "The pixel rows of one unit of the paper feed, for a printer whose "
                           "feed counts in units of several rows; 0 or 1 for a feed that counts "
                           "in rows. Absent, it is 0. A VMU above 1 is checked against METHOD and "
                           "PINS: the second METHOD value must be 1 (`VMU=1 required for "
                           "METHOD=%d %d`), and the number of pins times the first METHOD value "
                           "must be a multiple of VMU (`VMU doesn't match PINS and METHOD`). A "
                           "DOT_HORZ file has no METHOD (it holds 0 0), so there a VMU above 1 is "
                           "always refused. VMU 0 and 1 are not checked. Sequences read it as the "
                           "driver value VMU. Beyond that, " AS_IT_STANDS},
    {"FF_METHOD",          "How the driver ejects a page: `FF` with the FORM_FEED sequence, `LF` "
                           "with line feeds. Where it is absent (BITMAP forbids it) it holds its "
                           "default, FF. " AS_IT_STANDS},
    {"S_OPTION",           "What the driver's quality option does: `OFF` nothing, `SLOW` or "
                           "`DOUBLE_STRIKE` (each band struck twice); TYPE DOT_HORZ cannot use "
                           "DOUBLE_STRIKE. " AS_IT_STANDS},
    {"INIT1",              "The first sequence that the driver sends at the start of a job, such "
                           "as a reset of the printer. Its position references write ONE_LF."
                           SEQUENCE},
    {"INIT2",              "The second sequence that the driver sends at the start of a job, after "
                           "INIT1: the settings of the job, such as the line spacing of one band. "
                           "Its position references write ONE_LF." SEQUENCE},
    {"EXIT",               "The sequence that the driver sends at the end of the job, such as a "
                           "reset. It has no implicit parameter." SEQUENCE},
    {"GRAPH_MODE",         "The sequence that starts a run of PIXELS graphics columns (or, for "
                           "DOT_HORZ, raster graphics); its position references write PIXELS."
                           SEQUENCE},
    {"GRAPH_END",          "The sequence that the driver sends after the graphics data. It has no "
                           "implicit parameter." SEQUENCE},
    {"LINE_FEED",          "The sequence that feeds the paper LINE_FEED pixel rows (at most "
                           "MAX_LF); its position references write LINE_FEED." SEQUENCE},
    {"FORM_FEED",          "The sequence that ejects the page (where FF_METHOD is FF). It has no "
                           "implicit parameter." SEQUENCE},
    {"POS_X",              "The sequence that moves the head to pixel column POS_X; its position "
                           "references write POS_X." SEQUENCE},
    {"POS_Y",              "The sequence that moves to pixel row POS_Y. It has no implicit "
                           "parameter: write `DEC4 (POS_Y)` and the like." SEQUENCE},
    {"DOUBLE_SIDED_LONG",  "The sequence that selects printing on both sides of the sheet, bound "
                           "at its long edge. It has no implicit parameter." SEQUENCE},
    {"DOUBLE_SIDED_SHORT", "The sequence that selects printing on both sides of the sheet, bound "
                           "at its short edge. It has no implicit parameter." SEQUENCE},
    {"ALIGN_WIDTH",        "The bytes to a multiple of which each row of the bitmap file is "
                           "padded: 1, 2 or 4. Absent (DOT and DOT_HORZ forbid it), it holds 0. "
                           AS_IT_STANDS},
    {"BITS",               "The bit of each byte that holds the leftmost of its eight pixels, and "
                           "the bit that holds the rightmost (`BITS=7 0`: bit 7 is the leftmost). "
                           "For BITMAP and DOT_HORZ they must be `0 7` or `7 0` "
                           "(`` Use either `BITS=0 7' or `BITS=7 0' ``). Beyond that, " THEY_STAND},
    {"FIRST_BYTE",         "Where the rows and their bytes begin: `TOP` (the top row first) or "
                           "`BOTTOM`, then `LEFT` (each row from its leftmost byte) or `RIGHT`. "
                           THEY_STAND},
    {"COMPRESS",           "How the rows of the bitmap file are compressed: `NO` (stored as they "
                           "are), `MSP` or `PCX`. pincomp compresses nothing itself. "
                           AS_IT_STANDS},
    {"EXTENSION",          "The extension of the bitmap files that the driver writes; it may be "
                           "empty. " AS_IT_STANDS},
    {"HEADER",             "The bytes that the driver writes before the rows of a bitmap file, "
                           "computed from WIDTH, HEIGHT and the other driver values. It has no "
                           "implicit parameter." SEQUENCE},
    {"TRAILER",            "The bytes that the driver writes after the last row of a bitmap "
                           "file. It has no implicit parameter." SEQUENCE},
    {"ROW_BEGIN",          "The bytes that the driver writes before each row (for DOT_HORZ, the "
                           "row's transfer command, with PIXELS the pixels of the row). It has "
                           "no implicit parameter." SEQUENCE},
    {"ROW_END",            "The bytes that the driver writes after each row. It has no implicit "
                           "parameter." SEQUENCE},
    {"CHECKSUM",           "The checksum of a bitmap format, in five values: two numbers, the "
                           "unit that is summed (`BYTE`, `WORD_LH`, `WORD_HL`, `LONG_LH` or "
                           "`LONG_HL`), the start value of the sum (a 32-bit number) and the "
                           "expression that adds one unit, the driver value VALUE, to the running "
                           "sum, the driver value CHECKSUM (`(CHECKSUM + VALUE)`). The expression "
                           "must end the line; it is stored without an output word, and the "
                           "driver uses the value that it leaves. It may read any driver value "
                           "(FILE_SIZE among them); position references are code-sequence items "
                           "and cannot stand here. pincomp gives the first two numbers no meaning "
                           "of its own: the driver reads them as they stand."},
    {nullptr,              nullptr},
};

// What each driver value holds while a sequence runs, as the declarations
// and the examples of descriptions use it.
const DriverValueMeaning DriverValueMeanings[] = {
    {"RES_X",     "the horizontal resolution, in dots per inch (RESOLUTION's first value)"},
    {"RES_Y",     "the vertical resolution, in dots per inch (RESOLUTION's second value)"},
    {"WIDTH",     "the width of the page, in pixels (a bitmap file's HEADER writes it)"},
    {"HEIGHT",    "the height of the page, in pixels"},
    {"ONE_LF",    "the paper feed of one band, ONE_LINE_FEED"},
    {"BLANK",     "the least run of blank columns that POS_X skips, BLANK_WIDTH"},
    {"MAX_LF",    "the longest feed of one LINE_FEED, MAX_LF"},
    {"PIXELS",    "the graphics columns (the pixels of a row) that GRAPH_MODE or ROW_BEGIN starts"},
    {"LINE_FEED", "the pixel rows that LINE_FEED feeds"},
    {"POS_X",     "the pixel column that POS_X moves to"},
    {"CHECKSUM",  "the running sum of CHECKSUM's expression"},
    {"FORM_FEED", "the driver's value for FORM_FEED; pincomp stores only its number"},
    {"VALUE",     "the unit that CHECKSUM's expression adds to the sum"},
    {"FILE_SIZE", "the size of the file that the driver writes; pincomp stores only its number"},
    {"VMU",       "the pixel rows of one unit of the paper feed, VMU"},
    {"POS_Y",     "the pixel row that POS_Y moves to"},
    {nullptr,     nullptr},
};
// clang-format on

const char* MeaningOf(const DeclEntry* head) {
  // The meanings stand in the order of the named rows: the meaning of a
  // row is found by its place among them.
  const DeclarationMeaning* meaning = DeclarationMeanings;
  // Counts the rows in front of `head`, not `head` itself: when `head` is the first row the loop
  // does not run and the first meaning is taken. The comparison is of addresses, so `head` must
  // point into DeclTable; a copy of a row with the same name is not found.
  for (const DeclEntry* row = DeclTable; row != head; ++row) {
    // The end row was reached before `head`, so `head` is not a row of the table; a null `head`
    // also ends here. The test has to stand before the next line, which reads the first character
    // of the name and cannot do so through a null pointer.
    if (row->name == nullptr) return nullptr;
    // Only a named row uses up a meaning; a row with an empty name is a further value of the
    // declaration above it. CHECKSUM with its five values moves `meaning` on by one, not by five.
    // The second test holds `meaning` on its end row if DeclTable has more named rows than there
    // are meanings, so that it does not run past the array.
    if (row->name[0] != '\0' && meaning->name != nullptr) ++meaning;
  }
  // A continuation row gets null. By then `meaning` has already moved past its declaration, so
  // without the test on the name the second row of RESOLUTION would return the text of COLUMNS. As
  // the two names are not compared, a meaning inserted out of order shows up as wrong text, not as
  // null.
  return meaning->name != nullptr && head->name[0] != '\0' ? meaning->text : nullptr;
}

// Copies the meaning one character at a time until the first sentence ends. Semicolons and colons
// do not end it: COMMENT gives "A free text that describes the file, for its readers; command d
// writes it back". A new meaning must therefore have a first sentence that can stand alone,
// without an abbreviation whose full stop is followed by a blank.
std::string ShortMeaningOf(const DeclEntry* head) {
  // The same rule for `head` applies as in MeaningOf. The pointer refers to a string literal, so
  // there is nothing to free.
  const char* text = MeaningOf(head);
  // Null has to be caught before the loop reads through `text`. The caller sees an empty string,
  // for an unknown row as well as for a continuation row.
  if (text == nullptr) return {};
  // A string of its own is needed because characters are left out on the way; the table's text is
  // constant and stays whole for MeaningOf.
  std::string sentence;
  // Reaching the terminator is also a normal end: a text without a closing full stop is copied to
  // its last character.
  for (const char* at = text; *at != '\0'; ++at) {
    // Reading `at[1]` stays inside the text, since `*at` is a full stop and at worst the
    // terminator comes next. A stop followed by anything else, as in "2.5", is copied like other
    // characters. The break comes before the append, which keeps the closing stop out of the
    // result.
    if (*at == '.' && (at[1] == ' ' || at[1] == '\0')) break;
    // Only the marks go and the words between them stay: "(`PINS=7 0`: bit 7 is the top one)"
    // becomes "(PINS=7 0: bit 7 is the top one)". Other Markdown would pass through unchanged, so
    // first sentences should use no other marks.
    if (*at != '`') sentence += *at;
  }
  // The sentence comes back without its full stop; a caller that wants one adds it.
  return sentence;
}

// Searches the table from the top and hands out the row's own text, which lasts as long as the
// program. Some names are both a declaration and a driver value, with different texts: "CHECKSUM"
// here gives the running sum, while MeaningOf describes the declaration. `name` must not be null,
// since it goes to strcmp.
const char* DriverValueMeaningOf(const char* name) {
  // The end row's null name stops the search before strcmp could receive it, so a new driver value
  // has to be added above that row.
  for (const DriverValueMeaning* row = DriverValueMeanings; row->name != nullptr; ++row) {
    // The whole name must match, in the same case: "res_x" does not find RES_X, nor "LINE"
    // LINE_FEED.
    if (std::strcmp(row->name, name) == 0) return row->text;
  }
  // Unknown names end here, and so does an empty one, as no row has an empty name. Callers must be
  // ready for null.
  return nullptr;
}

}  // namespace pincomp
