// The C interface: the same results as the C++ calls it wraps, the error
// codes and places as data, and names that agree with the C++ ones.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/e2e_harness.h"
#include "pincomp/codes.h"
#include "pincomp/fields.h"
#include "pincomp/pincomp.h"
#include "pincomp/pincomp_c.h"

namespace pincomp {
namespace {

// Checks that the C interface gives the same results as the C++ calls it wraps. Compile-time
// assertions tie the C constants to the values of the C++ enumerations; the tests then run C and
// C++ calls on the same example descriptions and compare bytes, or check what a result holds
// against known values. Calls that compile, read or change a file hand back a result object,
// failed or not, which Result frees at the end of its scope. Pointers to values, entries and
// causes taken from such an object are used only while it lives.
static_assert(PINCOMP_ERROR_NONE == static_cast<int>(ErrorCode::NONE));
// A value changed on one side alone stops the build here. A code added to both headers needs its
// own line, since nothing goes through the enumerations by itself.
static_assert(PINCOMP_ERROR_CANNOT_OPEN_INPUT == static_cast<int>(ErrorCode::CANNOT_OPEN_INPUT));
static_assert(PINCOMP_ERROR_CANNOT_OPEN_OUTPUT == static_cast<int>(ErrorCode::CANNOT_OPEN_OUTPUT));
static_assert(PINCOMP_ERROR_UNKNOWN_VERSION == static_cast<int>(ErrorCode::UNKNOWN_VERSION));
static_assert(PINCOMP_ERROR_NO_PARAMETER == static_cast<int>(ErrorCode::NO_PARAMETER));
static_assert(PINCOMP_ERROR_INVALID_FACTOR == static_cast<int>(ErrorCode::INVALID_FACTOR));
static_assert(PINCOMP_ERROR_INVALID_OFFSET == static_cast<int>(ErrorCode::INVALID_OFFSET));
static_assert(PINCOMP_ERROR_NO_CHARACTER_AFTER_QUOTE ==
              static_cast<int>(ErrorCode::NO_CHARACTER_AFTER_QUOTE));
static_assert(PINCOMP_ERROR_MISSING_QUOTE == static_cast<int>(ErrorCode::MISSING_QUOTE));
static_assert(PINCOMP_ERROR_INVALID_LITERAL == static_cast<int>(ErrorCode::INVALID_LITERAL));
static_assert(PINCOMP_ERROR_INVALID_CONTROL_CHARACTER ==
              static_cast<int>(ErrorCode::INVALID_CONTROL_CHARACTER));
static_assert(PINCOMP_ERROR_INVALID_REP == static_cast<int>(ErrorCode::INVALID_REP));
static_assert(PINCOMP_ERROR_UNKNOWN_COMMAND == static_cast<int>(ErrorCode::UNKNOWN_COMMAND));
static_assert(PINCOMP_ERROR_MISSING_DELIMITER == static_cast<int>(ErrorCode::MISSING_DELIMITER));
static_assert(PINCOMP_ERROR_MISSING_OPERAND == static_cast<int>(ErrorCode::MISSING_OPERAND));
static_assert(PINCOMP_ERROR_INVALID_OPERAND == static_cast<int>(ErrorCode::INVALID_OPERAND));
static_assert(PINCOMP_ERROR_INVALID_CONSTANT == static_cast<int>(ErrorCode::INVALID_CONSTANT));
static_assert(PINCOMP_ERROR_INVALID_OPERATOR == static_cast<int>(ErrorCode::INVALID_OPERATOR));
static_assert(PINCOMP_ERROR_WRONG_OPERATOR == static_cast<int>(ErrorCode::WRONG_OPERATOR));
static_assert(PINCOMP_ERROR_PARENTHESES_REQUIRED ==
              static_cast<int>(ErrorCode::PARENTHESES_REQUIRED));
static_assert(PINCOMP_ERROR_NESTED_TOO_DEEPLY == static_cast<int>(ErrorCode::NESTED_TOO_DEEPLY));
static_assert(PINCOMP_ERROR_MISSING_DECLARATION ==
              static_cast<int>(ErrorCode::MISSING_DECLARATION));
static_assert(PINCOMP_ERROR_UNKNOWN_DECLARATION ==
              static_cast<int>(ErrorCode::UNKNOWN_DECLARATION));
static_assert(PINCOMP_ERROR_REPEATED_DECLARATION ==
              static_cast<int>(ErrorCode::REPEATED_DECLARATION));
static_assert(PINCOMP_ERROR_ARGUMENT_REQUIRED == static_cast<int>(ErrorCode::ARGUMENT_REQUIRED));
static_assert(PINCOMP_ERROR_NUMBER_REQUIRED == static_cast<int>(ErrorCode::NUMBER_REQUIRED));
static_assert(PINCOMP_ERROR_INVALID_NUMBER == static_cast<int>(ErrorCode::INVALID_NUMBER));
static_assert(PINCOMP_ERROR_NUMBER_OUT_OF_RANGE ==
              static_cast<int>(ErrorCode::NUMBER_OUT_OF_RANGE));
static_assert(PINCOMP_ERROR_ILLEGAL_NUMBER == static_cast<int>(ErrorCode::ILLEGAL_NUMBER));
static_assert(PINCOMP_ERROR_INVALID_KEYWORD == static_cast<int>(ErrorCode::INVALID_KEYWORD));
static_assert(PINCOMP_ERROR_ILLEGAL_DIMENSION == static_cast<int>(ErrorCode::ILLEGAL_DIMENSION));
static_assert(PINCOMP_ERROR_UNEXPECTED_CHARACTERS ==
              static_cast<int>(ErrorCode::UNEXPECTED_CHARACTERS));
static_assert(PINCOMP_ERROR_DECLARATIONS_NOT_AS_TYPE ==
              static_cast<int>(ErrorCode::DECLARATIONS_NOT_AS_TYPE));
static_assert(PINCOMP_ERROR_ABSENT_DECLARATION == static_cast<int>(ErrorCode::ABSENT_DECLARATION));
static_assert(PINCOMP_ERROR_FORBIDDEN_DECLARATION ==
              static_cast<int>(ErrorCode::FORBIDDEN_DECLARATION));
static_assert(PINCOMP_ERROR_BITS_ORDER == static_cast<int>(ErrorCode::BITS_ORDER));
static_assert(PINCOMP_ERROR_VMU_NEEDS_ONE_PASS == static_cast<int>(ErrorCode::VMU_NEEDS_ONE_PASS));
static_assert(PINCOMP_ERROR_VMU_MISMATCH == static_cast<int>(ErrorCode::VMU_MISMATCH));
static_assert(PINCOMP_ERROR_DOUBLE_STRIKE_HORIZONTAL ==
              static_cast<int>(ErrorCode::DOUBLE_STRIKE_HORIZONTAL));
static_assert(PINCOMP_ERROR_ARGUMENT_TOO_LONG_FOR_OLD ==
              static_cast<int>(ErrorCode::ARGUMENT_TOO_LONG_FOR_OLD));
static_assert(PINCOMP_ERROR_CODE_TOO_LONG_FOR_OLD ==
              static_cast<int>(ErrorCode::CODE_TOO_LONG_FOR_OLD));
static_assert(PINCOMP_ERROR_OUT_OF_MEMORY == static_cast<int>(ErrorCode::OUT_OF_MEMORY));
static_assert(PINCOMP_ERROR_TABLE_OVERFLOW == static_cast<int>(ErrorCode::TABLE_OVERFLOW));
static_assert(PINCOMP_ERROR_CANNOT_READ_INPUT == static_cast<int>(ErrorCode::CANNOT_READ_INPUT));
static_assert(PINCOMP_ERROR_CANNOT_WRITE_OUTPUT ==
              static_cast<int>(ErrorCode::CANNOT_WRITE_OUTPUT));
static_assert(PINCOMP_ERROR_INVALID_HEADER == static_cast<int>(ErrorCode::INVALID_HEADER));
static_assert(PINCOMP_ERROR_UNSUPPORTED_VERSION ==
              static_cast<int>(ErrorCode::UNSUPPORTED_VERSION));
static_assert(PINCOMP_ERROR_DAMAGED_CODE == static_cast<int>(ErrorCode::DAMAGED_CODE));
static_assert(PINCOMP_ERROR_DAMAGED_POOL_REFERENCE ==
              static_cast<int>(ErrorCode::DAMAGED_POOL_REFERENCE));
static_assert(PINCOMP_ERROR_DAMAGED_TEXT == static_cast<int>(ErrorCode::DAMAGED_TEXT));
static_assert(PINCOMP_ERROR_DAMAGED_TYPE == static_cast<int>(ErrorCode::DAMAGED_TYPE));
static_assert(PINCOMP_ERROR_DAMAGED_PARAMETER == static_cast<int>(ErrorCode::DAMAGED_PARAMETER));
static_assert(PINCOMP_ERROR_DAMAGED_EXPRESSION == static_cast<int>(ErrorCode::DAMAGED_EXPRESSION));
static_assert(PINCOMP_ERROR_DAMAGED_OLD_CODE == static_cast<int>(ErrorCode::DAMAGED_OLD_CODE));
static_assert(PINCOMP_ERROR_DAMAGED_CODE_FOR_OLD ==
              static_cast<int>(ErrorCode::DAMAGED_CODE_FOR_OLD));
static_assert(PINCOMP_ERROR_NOT_CONVERTIBLE == static_cast<int>(ErrorCode::NOT_CONVERTIBLE));
static_assert(PINCOMP_ERROR_OLD_REFERENCE_WITHOUT_PARAMETER ==
              static_cast<int>(ErrorCode::OLD_REFERENCE_WITHOUT_PARAMETER));
static_assert(PINCOMP_ERROR_INTERNAL_ERROR == static_cast<int>(ErrorCode::INTERNAL_ERROR));
static_assert(PINCOMP_ERROR_INTERNAL_EXCEPTION == static_cast<int>(ErrorCode::INTERNAL_EXCEPTION));
// The same tie for the fields. A declaration with several elements has a constant for each,
// numbered from 1, as in RESOLUTION_1 and RESOLUTION_2; in text the first is written
// RESOLUTION[1], as ValuesAreReadSetAndBuilt expects.
static_assert(PINCOMP_FIELD_TYPE == static_cast<int>(Field::TYPE));
static_assert(PINCOMP_FIELD_RESOLUTION_1 == static_cast<int>(Field::RESOLUTION_1));
static_assert(PINCOMP_FIELD_RESOLUTION_2 == static_cast<int>(Field::RESOLUTION_2));
static_assert(PINCOMP_FIELD_COLUMNS == static_cast<int>(Field::COLUMNS));
static_assert(PINCOMP_FIELD_ONE_LINE_FEED == static_cast<int>(Field::ONE_LINE_FEED));
static_assert(PINCOMP_FIELD_BLANK_WIDTH == static_cast<int>(Field::BLANK_WIDTH));
static_assert(PINCOMP_FIELD_METHOD_1 == static_cast<int>(Field::METHOD_1));
static_assert(PINCOMP_FIELD_METHOD_2 == static_cast<int>(Field::METHOD_2));
static_assert(PINCOMP_FIELD_MAX_WIDTH_1 == static_cast<int>(Field::MAX_WIDTH_1));
static_assert(PINCOMP_FIELD_MAX_WIDTH_2 == static_cast<int>(Field::MAX_WIDTH_2));
static_assert(PINCOMP_FIELD_PINS_1 == static_cast<int>(Field::PINS_1));
static_assert(PINCOMP_FIELD_PINS_2 == static_cast<int>(Field::PINS_2));
static_assert(PINCOMP_FIELD_MAX_LF == static_cast<int>(Field::MAX_LF));
static_assert(PINCOMP_FIELD_FF_METHOD == static_cast<int>(Field::FF_METHOD));
static_assert(PINCOMP_FIELD_S_OPTION == static_cast<int>(Field::S_OPTION));
static_assert(PINCOMP_FIELD_COMPRESS == static_cast<int>(Field::COMPRESS));
static_assert(PINCOMP_FIELD_BITS_1 == static_cast<int>(Field::BITS_1));
static_assert(PINCOMP_FIELD_BITS_2 == static_cast<int>(Field::BITS_2));
static_assert(PINCOMP_FIELD_FIRST_BYTE_1 == static_cast<int>(Field::FIRST_BYTE_1));
static_assert(PINCOMP_FIELD_FIRST_BYTE_2 == static_cast<int>(Field::FIRST_BYTE_2));
static_assert(PINCOMP_FIELD_CHECKSUM_1 == static_cast<int>(Field::CHECKSUM_1));
static_assert(PINCOMP_FIELD_CHECKSUM_2 == static_cast<int>(Field::CHECKSUM_2));
static_assert(PINCOMP_FIELD_CHECKSUM_3 == static_cast<int>(Field::CHECKSUM_3));
static_assert(PINCOMP_FIELD_ALIGN_WIDTH == static_cast<int>(Field::ALIGN_WIDTH));
static_assert(PINCOMP_FIELD_VMU == static_cast<int>(Field::VMU));
static_assert(PINCOMP_FIELD_CHECKSUM_4 == static_cast<int>(Field::CHECKSUM_4));
static_assert(PINCOMP_FIELD_COMMENT == static_cast<int>(Field::COMMENT));
static_assert(PINCOMP_FIELD_ENV_NAME == static_cast<int>(Field::ENV_NAME));
static_assert(PINCOMP_FIELD_LOG_NAME == static_cast<int>(Field::LOG_NAME));
static_assert(PINCOMP_FIELD_FONT_PATH == static_cast<int>(Field::FONT_PATH));
static_assert(PINCOMP_FIELD_PAGE_WIDTH == static_cast<int>(Field::PAGE_WIDTH));
static_assert(PINCOMP_FIELD_PAGE_HEIGHT == static_cast<int>(Field::PAGE_HEIGHT));
static_assert(PINCOMP_FIELD_FORM_LENGTH == static_cast<int>(Field::FORM_LENGTH));
static_assert(PINCOMP_FIELD_INIT1 == static_cast<int>(Field::INIT1));
static_assert(PINCOMP_FIELD_INIT2 == static_cast<int>(Field::INIT2));
static_assert(PINCOMP_FIELD_EXIT == static_cast<int>(Field::EXIT));
static_assert(PINCOMP_FIELD_GRAPH_MODE == static_cast<int>(Field::GRAPH_MODE));
static_assert(PINCOMP_FIELD_GRAPH_END == static_cast<int>(Field::GRAPH_END));
static_assert(PINCOMP_FIELD_LINE_FEED == static_cast<int>(Field::LINE_FEED));
static_assert(PINCOMP_FIELD_POS_X == static_cast<int>(Field::POS_X));
static_assert(PINCOMP_FIELD_FORM_FEED == static_cast<int>(Field::FORM_FEED));
static_assert(PINCOMP_FIELD_VF_PATH == static_cast<int>(Field::VF_PATH));
static_assert(PINCOMP_FIELD_CHECKSUM_5 == static_cast<int>(Field::CHECKSUM_5));
static_assert(PINCOMP_FIELD_EXTENSION == static_cast<int>(Field::EXTENSION));
static_assert(PINCOMP_FIELD_HEADER == static_cast<int>(Field::HEADER));
static_assert(PINCOMP_FIELD_TRAILER == static_cast<int>(Field::TRAILER));
static_assert(PINCOMP_FIELD_ROW_BEGIN == static_cast<int>(Field::ROW_BEGIN));
static_assert(PINCOMP_FIELD_ROW_END == static_cast<int>(Field::ROW_END));
static_assert(PINCOMP_FIELD_DOUBLE_SIDED_LONG == static_cast<int>(Field::DOUBLE_SIDED_LONG));
static_assert(PINCOMP_FIELD_DOUBLE_SIDED_SHORT == static_cast<int>(Field::DOUBLE_SIDED_SHORT));
static_assert(PINCOMP_FIELD_POS_Y == static_cast<int>(Field::POS_Y));

// One deleter for both handle types: the type of the pointer picks the matching free function, and
// unique_ptr does not call it for a null pointer.
struct Free {
  void operator()(pincomp_result* result) const { pincomp_result_free(result); }
  void operator()(pincomp_file* file) const { pincomp_file_free(file); }
};
using Result = std::unique_ptr<pincomp_result, Free>;
using File = std::unique_ptr<pincomp_file, Free>;

std::string Example(const std::string& name) {
  return e2e::ReadFileBytes(std::string(PINCOMP_EXAMPLES_DIR) + "/" + name);
}

// Built from pointer and size because parameter files contain NUL bytes, at which a string built
// from the pointer alone would end. The copy stays valid after the result is freed.
std::string BytesOf(const pincomp_result* result) {
  return {pincomp_result_bytes(result), pincomp_result_size(result)};
}

TEST(CInterfaceTest, CompilesReadsAndWritesAsTheCppCallsDo) {
  const std::string text = Example("dot24.txt");
  ParamFile file;
  ASSERT_TRUE(Compile(text, file).ok());
  std::string bytes;
  ASSERT_TRUE(WriteParamFile(file, &bytes).ok());

  Result compiled(pincomp_compile(text.data(), text.size(), "dot24.txt", "dot24.dot", 0, nullptr));
  EXPECT_EQ(pincomp_result_status(compiled.get()), 0);
  EXPECT_STREQ(pincomp_result_code_name(compiled.get()), "NONE");
  EXPECT_EQ(BytesOf(compiled.get()), bytes);

  File handle(pincomp_file_new());
  Result read(pincomp_file_read(handle.get(), bytes.data(), bytes.size(), "dot24.dot"));
  EXPECT_EQ(pincomp_result_status(read.get()), 0);
  Result converted(pincomp_file_convert(handle.get(), PINCOMP_OLD_DOT_VERSION));
  EXPECT_EQ(pincomp_file_version(handle.get()), PINCOMP_OLD_DOT_VERSION);
  // The C++ file takes the same step to the old version, and `bytes` is filled anew for the
  // comparison. This comes after pincomp_file_read, which needed the bytes from before the
  // conversion.
  ASSERT_TRUE(Convert(file, OLD_DOT_VERSION).ok());
  ASSERT_TRUE(WriteParamFile(file, &bytes).ok());
  Result written(pincomp_file_write(handle.get()));
  EXPECT_EQ(BytesOf(written.get()), bytes);
  std::string description;
  // The C call names only the input, while the C++ call is given - as the output's name; the texts
  // must still agree to the byte.
  ASSERT_TRUE(Decompile(file, &description, {"dot24.dot", "-"}).ok());
  Result decompiled(pincomp_file_decompile(handle.get(), "dot24.dot", nullptr));
  EXPECT_EQ(BytesOf(decompiled.get()), description);
}

TEST(CInterfaceTest, CompileUpperCasesEnvNameThroughTheLocaleItIsGiven) {
  std::string text = Example("dot24.txt");
  // Skips the newline and ENV_NAME=, 1 + 8 + 1 = 10 characters, so `at` is the start of the value;
  // the newline in the search keeps a match in the middle of a line from counting. The replacement
  // runs up to the next newline and puts in caf and the two UTF-8 bytes of an e with an acute
  // accent.
  const size_t at = text.find("\nENV_NAME=") + 10;
  text.replace(at, text.find('\n', at) - at, "caf\xc3\xa9");
  for (const char* locale : {"C", "C.UTF-8"}) {
    ParamFile file;
    ASSERT_TRUE(Compile(text, file, {"dot24.txt", "dot24.dot"}, {locale}).ok());
    std::string bytes;
    ASSERT_TRUE(WriteParamFile(file, &bytes).ok());
    Result compiled(pincomp_compile(text.data(), text.size(), "dot24.txt", "dot24.dot", 0, locale));
    EXPECT_EQ(BytesOf(compiled.get()), bytes) << locale;
    // The C locale changes ASCII letters alone, so c3 a9 stays; C.UTF-8 turns it into c3 89, the
    // capital letter. Literal bytes are searched for because the comparison above would also hold
    // if both sides ignored the locale.
    EXPECT_NE(bytes.find(std::string(locale) == "C" ? "CAF\xc3\xa9" : "CAF\xc3\x89"),
              std::string::npos)
        << locale;
  }
  Result unnamed(pincomp_compile(text.data(), text.size(), "dot24.txt", "dot24.dot", 0, nullptr));
  EXPECT_NE(BytesOf(unnamed.get()).find("CAF\xc3\xa9"), std::string::npos);
}

TEST(CInterfaceTest, AnErrorIsDataWithItsCodeAndPlaces) {
  const std::string text = "TYPE=DOT\nINIT1=ESC FOO\n";
  Result result(pincomp_compile(text.data(), text.size(), "p.txt", "p.dot", 0, nullptr));
  EXPECT_EQ(pincomp_result_status(result.get()), PINCOMP_STATUS_INPUT_ERROR);
  EXPECT_EQ(pincomp_result_code(result.get()), PINCOMP_ERROR_UNKNOWN_COMMAND);
  EXPECT_STREQ(pincomp_result_message(result.get()), "Unknown command (FOO) in line 2");
  EXPECT_EQ(pincomp_result_line(result.get()), 2);
  EXPECT_EQ(pincomp_result_item_begin(result.get()), 10u);
  EXPECT_EQ(pincomp_result_item_end(result.get()), 13u);
  EXPECT_STREQ(pincomp_result_declaration(result.get()), "INIT1");
  EXPECT_EQ(pincomp_result_written(result.get()), 0);

  const std::string lacking = "TYPE=DOT\n";
  Result missing(pincomp_compile(lacking.data(), lacking.size(), "p.txt", "p.dot", 0, nullptr));
  // With nothing but a type, the error is about absent declarations. The result carries them as
  // notes, which are plain text, and as causes, which are results of their own with code and line;
  // both lists have the same length, and index 0 of each tells the same thing. ASSERT guards the
  // reads at index 0 below.
  ASSERT_GT(pincomp_result_note_count(missing.get()), 0u);
  EXPECT_EQ(pincomp_result_cause_count(missing.get()), pincomp_result_note_count(missing.get()));
  // A const pointer into `missing`, not wrapped in Result: the test does not free it and uses it
  // only while `missing` lives.
  const pincomp_result* cause = pincomp_result_cause(missing.get(), 0);
  EXPECT_EQ(pincomp_result_code(cause), PINCOMP_ERROR_ABSENT_DECLARATION);
  EXPECT_STREQ(pincomp_result_message(cause), pincomp_result_note(missing.get(), 0));
  EXPECT_EQ(pincomp_result_line(cause), 1);
  // An index past the end gives null, so a caller can tell it from a cause.
  EXPECT_EQ(pincomp_result_cause(missing.get(), 1000), nullptr);

  // These lookups work from the code alone, with no result at hand. Numbers outside the table,
  // below it (-1) and above it (10000), give a null name, which callers must check for before they
  // print it.
  EXPECT_STREQ(pincomp_error_name(PINCOMP_ERROR_TABLE_OVERFLOW), "TABLE_OVERFLOW");
  EXPECT_EQ(pincomp_error_status(PINCOMP_ERROR_DAMAGED_CODE), PINCOMP_STATUS_INVALID_FILE);
  EXPECT_STREQ(pincomp_error_format(PINCOMP_ERROR_DAMAGED_CODE), "Invalid DOT file (case 1)");
  EXPECT_EQ(pincomp_error_name(-1), nullptr);
  EXPECT_EQ(pincomp_error_name(10000), nullptr);
}

TEST(CInterfaceTest, ValuesAreReadSetAndBuilt) {
  const std::string text = Example("dot9.txt");
  File file(pincomp_file_new());
  Result compiled(pincomp_file_compile(file.get(), text.data(), text.size(), nullptr, nullptr));
  ASSERT_EQ(pincomp_result_status(compiled.get()), 0);
  Result got(pincomp_file_get_field(file.get(), PINCOMP_FIELD_RESOLUTION_1));
  ASSERT_EQ(pincomp_result_value_count(got.get()), 1u);
  // The value is a pointer into `got`, so `got` has to stay alive for the checks that follow. The
  // ASSERT on the count comes first, because index 0 is worth reading only if there is a value.
  const pincomp_value* value = pincomp_result_value(got.get(), 0);
  EXPECT_STREQ(pincomp_value_field(value), "RESOLUTION[1]");
  EXPECT_EQ(pincomp_value_kind(value), PINCOMP_VALUE_NUMBER);
  EXPECT_EQ(pincomp_value_number(value), 120);
  size_t size = 0;
  // A number has a text too: the same 120 as digits, three characters long. The string is built
  // without the size, so this also needs the text to end in a NUL, and the size is checked on its
  // own.
  EXPECT_EQ(std::string(pincomp_value_text(value, &size)), "120");
  EXPECT_EQ(size, 3u);

  const std::string columns = "1000";
  // Sets by declaration name and text instead of by field number, then reads back as a number: the
  // characters 1000 must arrive as the value 1000. The lookup after it writes columns in small
  // letters, so the name must be found without regard to case.
  Result set(pincomp_file_set(file.get(), "COLUMNS", columns.data(), columns.size()));
  EXPECT_EQ(pincomp_result_status(set.get()), 0);
  Result reread(pincomp_file_get(file.get(), "columns"));
  EXPECT_EQ(pincomp_value_number(pincomp_result_value(reread.get(), 0)), 1000);
  // A refused value comes back as an error code, as from a compile; 0 is outside the range of
  // COLUMNS.
  Result wrong(pincomp_file_set(file.get(), "COLUMNS", "0", 1));
  EXPECT_EQ(pincomp_result_code(wrong.get()), PINCOMP_ERROR_NUMBER_OUT_OF_RANGE);

  Result fields(pincomp_file_fields(file.get()));
  EXPECT_GT(pincomp_result_value_count(fields.get()), 20u);
  // An entry groups one or more fields. ASSERT makes sure that there is a first entry before its
  // pointer, which lives in `entries`, is used.
  Result entries(pincomp_file_entries(file.get()));
  ASSERT_GT(pincomp_result_entry_count(entries.get()), 0u);
  const pincomp_entry* entry = pincomp_result_entry(entries.get(), 0);
  EXPECT_GT(pincomp_entry_field_count(entry), 0u);
  EXPECT_NE(pincomp_entry_field(entry, 0), nullptr);

  File built(pincomp_file_new());
  // Make gives the file a type but not all that the type requires. That state is allowed and shows
  // as incomplete 1; writing it is refused, and the refusal carries notes.
  Result made(pincomp_file_make(built.get(), "BITMAP"));
  EXPECT_EQ(pincomp_result_status(made.get()), 0);
  EXPECT_EQ(pincomp_file_incomplete(built.get()), 1);
  Result refused(pincomp_file_write(built.get()));
  EXPECT_EQ(pincomp_result_code(refused.get()), PINCOMP_ERROR_DECLARATIONS_NOT_AS_TYPE);
  EXPECT_GT(pincomp_result_note_count(refused.get()), 0u);
}

// The byte-list commands through the caller's functions, a few bytes at a
// time.
TEST(CInterfaceTest, ByteListsStreamThroughTheCallersFunctions) {
  // The state of one stream of input: `taken` counts the bytes already handed out, so it starts at
  // 0 and each stream needs an Input of its own.
  struct Input {
    std::string bytes;
    size_t taken = 0;
  };
  // Lambdas without captures convert to the plain function pointers that C takes, so their state
  // travels through `context`, a pointer to a local that outlives the call.
  const pincomp_read_function read = [](void* context, void* buffer, size_t size) -> long {
    auto* input = static_cast<Input*>(context);
    // The smallest of the room in the buffer, 3 and the bytes left. Given room for 3, the 6 input
    // bytes arrive as 3, 3 and then 0, and that 0 is the end of the input. Such small pieces split
    // an item like 0x41 over two reads when the list is read back, so the stream code has to join
    // them.
    const size_t count = std::min<size_t>({size, 3, input->bytes.size() - input->taken});
    input->bytes.copy(static_cast<char*>(buffer), count, input->taken);
    input->taken += count;
    return static_cast<long>(count);
  };
  const pincomp_write_function write = [](void* context, const void* bytes, size_t size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), size);
    return 1;
  };
  // The length 6 is given because the bytes contain NULs; from the literal alone the string would
  // end after DOT.
  Input input{std::string("DOT\0\x03\x00", 6)};
  std::string list;
  Result dumped(pincomp_dump_stream(read, &input, write, &list, "in", "out"));
  EXPECT_EQ(pincomp_result_status(dumped.get()), 0);
  Result inMemory(pincomp_dump(input.bytes.data(), input.bytes.size(), "in"));
  EXPECT_EQ(BytesOf(inMemory.get()), list);
  // The list goes back the other way with a fresh Input, as `input` is used up; its `bytes` were
  // read but not changed, so they serve as the expected result.
  Input text{list};
  std::string bytes;
  Result undumped(pincomp_undump_stream(read, &text, write, &bytes, "in", "out"));
  EXPECT_EQ(pincomp_result_status(undumped.get()), 0);
  EXPECT_EQ(bytes, input.bytes);
}

}  // namespace
}  // namespace pincomp
