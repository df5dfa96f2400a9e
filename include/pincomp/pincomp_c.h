#ifndef PINCOMP_PINCOMP_C_H_
#define PINCOMP_PINCOMP_C_H_

/*
 * The pincomp library for C, and for any language that calls C: compile a
 * description, read, convert, write and decompile parameter files, read and
 * set their values, build one value by value, dump and undump byte lists,
 * run the round trip of code sequences, inspect and compare files.
 *
 * Every call that can fail returns a result (`pincomp_result`): its status,
 * error code and places, and what the call produced (the bytes of a file, a
 * description, printed lines, a JSON document, values). A result is never
 * null but when memory runs out before it is made; free it with
 * `pincomp_result_free`. Texts that a result gives stay valid until then.
 * Files (`pincomp_file`) are opaque handles, freed with `pincomp_file_free`.
 * No call writes to the standard streams or ends the process; calls on
 * different handles may run on different threads at once.
 */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The versions of a parameter file: the current layout and the old one. */
#define PINCOMP_CURRENT_DOT_VERSION 3
#define PINCOMP_OLD_DOT_VERSION 1

/* How a call ended: the exit status that the program ends with for it. */
enum pincomp_status {
  PINCOMP_STATUS_SUCCESS = 0,
  PINCOMP_STATUS_USAGE = 1,
  PINCOMP_STATUS_INPUT_ERROR = 3,
  PINCOMP_STATUS_NO_MEMORY = 100,
  PINCOMP_STATUS_IO_ERROR = 204,
  PINCOMP_STATUS_INVALID_FILE = 205,
  PINCOMP_STATUS_INTERNAL = 254
};

/* Which error it is, one code for each message (pincomp::ErrorCode). */
enum pincomp_error_code {
  PINCOMP_ERROR_NONE = 0,
  PINCOMP_ERROR_CANNOT_OPEN_INPUT = 1,
  PINCOMP_ERROR_CANNOT_OPEN_OUTPUT = 2,
  PINCOMP_ERROR_UNKNOWN_VERSION = 3,
  PINCOMP_ERROR_NO_PARAMETER = 4,
  PINCOMP_ERROR_INVALID_FACTOR = 5,
  PINCOMP_ERROR_INVALID_OFFSET = 6,
  PINCOMP_ERROR_NO_CHARACTER_AFTER_QUOTE = 7,
  PINCOMP_ERROR_MISSING_QUOTE = 8,
  PINCOMP_ERROR_INVALID_LITERAL = 9,
  PINCOMP_ERROR_INVALID_CONTROL_CHARACTER = 10,
  PINCOMP_ERROR_INVALID_REP = 11,
  PINCOMP_ERROR_UNKNOWN_COMMAND = 12,
  PINCOMP_ERROR_MISSING_DELIMITER = 13,
  PINCOMP_ERROR_MISSING_OPERAND = 14,
  PINCOMP_ERROR_INVALID_OPERAND = 15,
  PINCOMP_ERROR_INVALID_CONSTANT = 16,
  PINCOMP_ERROR_INVALID_OPERATOR = 17,
  PINCOMP_ERROR_WRONG_OPERATOR = 18,
  PINCOMP_ERROR_PARENTHESES_REQUIRED = 19,
  PINCOMP_ERROR_NESTED_TOO_DEEPLY = 20,
  PINCOMP_ERROR_MISSING_DECLARATION = 21,
  PINCOMP_ERROR_UNKNOWN_DECLARATION = 22,
  PINCOMP_ERROR_REPEATED_DECLARATION = 23,
  PINCOMP_ERROR_ARGUMENT_REQUIRED = 24,
  PINCOMP_ERROR_NUMBER_REQUIRED = 25,
  PINCOMP_ERROR_INVALID_NUMBER = 26,
  PINCOMP_ERROR_NUMBER_OUT_OF_RANGE = 27,
  PINCOMP_ERROR_ILLEGAL_NUMBER = 28,
  PINCOMP_ERROR_INVALID_KEYWORD = 29,
  PINCOMP_ERROR_ILLEGAL_DIMENSION = 30,
  PINCOMP_ERROR_UNEXPECTED_CHARACTERS = 31,
  PINCOMP_ERROR_DECLARATIONS_NOT_AS_TYPE = 32,
  PINCOMP_ERROR_ABSENT_DECLARATION = 33,
  PINCOMP_ERROR_FORBIDDEN_DECLARATION = 34,
  PINCOMP_ERROR_BITS_ORDER = 35,
  PINCOMP_ERROR_VMU_NEEDS_ONE_PASS = 36,
  PINCOMP_ERROR_VMU_MISMATCH = 37,
  PINCOMP_ERROR_DOUBLE_STRIKE_HORIZONTAL = 38,
  PINCOMP_ERROR_ARGUMENT_TOO_LONG_FOR_OLD = 39,
  PINCOMP_ERROR_CODE_TOO_LONG_FOR_OLD = 40,
  PINCOMP_ERROR_OUT_OF_MEMORY = 41,
  PINCOMP_ERROR_TABLE_OVERFLOW = 42,
  PINCOMP_ERROR_CANNOT_READ_INPUT = 43,
  PINCOMP_ERROR_CANNOT_WRITE_OUTPUT = 44,
  PINCOMP_ERROR_INVALID_HEADER = 45,
  PINCOMP_ERROR_UNSUPPORTED_VERSION = 46,
  PINCOMP_ERROR_DAMAGED_CODE = 47,
  PINCOMP_ERROR_DAMAGED_POOL_REFERENCE = 48,
  PINCOMP_ERROR_DAMAGED_TEXT = 49,
  PINCOMP_ERROR_DAMAGED_TYPE = 50,
  PINCOMP_ERROR_DAMAGED_PARAMETER = 51,
  PINCOMP_ERROR_DAMAGED_EXPRESSION = 52,
  PINCOMP_ERROR_DAMAGED_OLD_CODE = 53,
  PINCOMP_ERROR_DAMAGED_CODE_FOR_OLD = 54,
  PINCOMP_ERROR_NOT_CONVERTIBLE = 55,
  PINCOMP_ERROR_OLD_REFERENCE_WITHOUT_PARAMETER = 56,
  PINCOMP_ERROR_INTERNAL_ERROR = 57,
  PINCOMP_ERROR_INTERNAL_EXCEPTION = 58
};

/* The values of a parameter file as named constants (pincomp::Field): the
 * offset of the value's field in a header of the current version. */
enum pincomp_field {
  PINCOMP_FIELD_TYPE = 12,
  PINCOMP_FIELD_RESOLUTION_1 = 14,
  PINCOMP_FIELD_RESOLUTION_2 = 16,
  PINCOMP_FIELD_COLUMNS = 18,
  PINCOMP_FIELD_ONE_LINE_FEED = 20,
  PINCOMP_FIELD_BLANK_WIDTH = 22,
  PINCOMP_FIELD_METHOD_1 = 24,
  PINCOMP_FIELD_METHOD_2 = 26,
  PINCOMP_FIELD_MAX_WIDTH_1 = 28,
  PINCOMP_FIELD_MAX_WIDTH_2 = 30,
  PINCOMP_FIELD_PINS_1 = 32,
  PINCOMP_FIELD_PINS_2 = 34,
  PINCOMP_FIELD_MAX_LF = 36,
  PINCOMP_FIELD_FF_METHOD = 38,
  PINCOMP_FIELD_S_OPTION = 40,
  PINCOMP_FIELD_COMPRESS = 42,
  PINCOMP_FIELD_BITS_1 = 44,
  PINCOMP_FIELD_BITS_2 = 46,
  PINCOMP_FIELD_FIRST_BYTE_1 = 48,
  PINCOMP_FIELD_FIRST_BYTE_2 = 50,
  PINCOMP_FIELD_CHECKSUM_1 = 52,
  PINCOMP_FIELD_CHECKSUM_2 = 54,
  PINCOMP_FIELD_CHECKSUM_3 = 56,
  PINCOMP_FIELD_ALIGN_WIDTH = 58,
  PINCOMP_FIELD_VMU = 60,
  PINCOMP_FIELD_CHECKSUM_4 = 76,
  PINCOMP_FIELD_COMMENT = 92,
  PINCOMP_FIELD_ENV_NAME = 96,
  PINCOMP_FIELD_LOG_NAME = 100,
  PINCOMP_FIELD_FONT_PATH = 104,
  PINCOMP_FIELD_PAGE_WIDTH = 108,
  PINCOMP_FIELD_PAGE_HEIGHT = 112,
  PINCOMP_FIELD_FORM_LENGTH = 116,
  PINCOMP_FIELD_INIT1 = 120,
  PINCOMP_FIELD_INIT2 = 124,
  PINCOMP_FIELD_EXIT = 128,
  PINCOMP_FIELD_GRAPH_MODE = 132,
  PINCOMP_FIELD_GRAPH_END = 136,
  PINCOMP_FIELD_LINE_FEED = 140,
  PINCOMP_FIELD_POS_X = 144,
  PINCOMP_FIELD_FORM_FEED = 148,
  PINCOMP_FIELD_VF_PATH = 152,
  PINCOMP_FIELD_CHECKSUM_5 = 156,
  PINCOMP_FIELD_EXTENSION = 160,
  PINCOMP_FIELD_HEADER = 164,
  PINCOMP_FIELD_TRAILER = 168,
  PINCOMP_FIELD_ROW_BEGIN = 172,
  PINCOMP_FIELD_ROW_END = 176,
  PINCOMP_FIELD_DOUBLE_SIDED_LONG = 180,
  PINCOMP_FIELD_DOUBLE_SIDED_SHORT = 184,
  PINCOMP_FIELD_POS_Y = 188
};

/* What a value is (pincomp::ValueKind). */
enum pincomp_value_kind {
  PINCOMP_VALUE_NUMBER = 0,
  PINCOMP_VALUE_KEYWORD = 1,
  PINCOMP_VALUE_DIMENSION = 2,
  PINCOMP_VALUE_TEXT = 3,
  PINCOMP_VALUE_CODE = 4,
  PINCOMP_VALUE_EXPRESSION = 5
};

typedef struct pincomp_file pincomp_file;
typedef struct pincomp_result pincomp_result;
typedef struct pincomp_value pincomp_value;
typedef struct pincomp_entry pincomp_entry;

/* The version of the library ("1.2d"). */
const char* pincomp_version(void);

/* The name of an error code ("UNKNOWN_COMMAND"), its status, and its
 * message format (printf-style, as the program prints it after "*** ");
 * null, 0 and null for a number that is no code. */
const char* pincomp_error_name(int code);
int pincomp_error_status(int code);
const char* pincomp_error_format(int code);

/* ---- Results ---- */

/* 0 for success, or one of pincomp_status. */
int pincomp_result_status(const pincomp_result* result);
/* One of pincomp_error_code, and its name ("NONE" for success). */
int pincomp_result_code(const pincomp_result* result);
const char* pincomp_result_code_name(const pincomp_result* result);
/* The message as the program prints it after "*** "; empty for success. */
const char* pincomp_result_message(const pincomp_result* result);
size_t pincomp_result_message_size(const pincomp_result* result);
/* The line of the text input (1 for the first; 0 for none), and the bytes
 * [item_begin, item_end) of that line that hold what broke the rule. */
long pincomp_result_line(const pincomp_result* result);
size_t pincomp_result_item_begin(const pincomp_result* result);
size_t pincomp_result_item_end(const pincomp_result* result);
/* The declaration or field it belongs to ("" for none), and the byte of a
 * parameter file that broke the rule (-1 for none). */
const char* pincomp_result_declaration(const pincomp_result* result);
long pincomp_result_offset(const pincomp_result* result);
/* The lines printed before the message ("Missing declaration: ENV_NAME"),
 * one by one and as one text with a line end after each. */
size_t pincomp_result_note_count(const pincomp_result* result);
const char* pincomp_result_note(const pincomp_result* result, size_t index);
const char* pincomp_result_notes(const pincomp_result* result);
size_t pincomp_result_notes_size(const pincomp_result* result);
/* The notes as results of their own, with their codes and places; valid
 * as long as `result` is. */
size_t pincomp_result_cause_count(const pincomp_result* result);
const pincomp_result* pincomp_result_cause(const pincomp_result* result, size_t index);
/* What the call produced: the bytes of a parameter file, a description,
 * a byte list, printed lines or a JSON document. What was written before
 * an error stays there. */
const char* pincomp_result_bytes(const pincomp_result* result);
size_t pincomp_result_size(const pincomp_result* result);
/* Whether the program would have written its output file. */
int pincomp_result_written(const pincomp_result* result);
/* The values that pincomp_file_get (one) and pincomp_file_fields (all)
 * read, and the pool entries of pincomp_file_entries; valid as long as
 * `result` is. */
size_t pincomp_result_value_count(const pincomp_result* result);
const pincomp_value* pincomp_result_value(const pincomp_result* result, size_t index);
size_t pincomp_result_entry_count(const pincomp_result* result);
const pincomp_entry* pincomp_result_entry(const pincomp_result* result, size_t index);
void pincomp_result_free(pincomp_result* result);

/* ---- Values and pool entries (pincomp::FieldValue, pincomp::PoolEntryValue) ---- */

const char* pincomp_value_field(const pincomp_value* value);       /* "RESOLUTION[2]" */
const char* pincomp_value_declaration(const pincomp_value* value); /* "RESOLUTION" */
int pincomp_value_kind(const pincomp_value* value);                /* pincomp_value_kind */
const char* pincomp_value_kind_name(const pincomp_value* value);   /* "number", ... */
long pincomp_value_number(const pincomp_value* value);
/* The value as command d writes it, and the bytes that the file holds. */
const char* pincomp_value_text(const pincomp_value* value, size_t* size);
const char* pincomp_value_bytes(const pincomp_value* value, size_t* size);
size_t pincomp_value_offset(const pincomp_value* value);

size_t pincomp_entry_offset(const pincomp_entry* entry);
const char* pincomp_entry_bytes(const pincomp_entry* entry, size_t* size);
size_t pincomp_entry_field_count(const pincomp_entry* entry);
const char* pincomp_entry_field(const pincomp_entry* entry, size_t index);

/* ---- Parameter files (pincomp::ParamFile) ---- */

/* An empty file of the current version; null when memory runs out. */
pincomp_file* pincomp_file_new(void);
pincomp_file* pincomp_file_copy(const pincomp_file* file);
void pincomp_file_free(pincomp_file* file);
/* PINCOMP_CURRENT_DOT_VERSION or PINCOMP_OLD_DOT_VERSION. */
int pincomp_file_version(const pincomp_file* file);

/* Compiles the description `text` (command c) into `file`, ENV_NAME
 * upper-cased through the locale `locale` (null or "C": ASCII letters
 * only; "": the user's). `input` names it in messages (null: "-"). */
pincomp_result* pincomp_file_compile(pincomp_file* file, const char* text, size_t size,
                                     const char* input, const char* locale);
/* Reads the bytes of a parameter file of either version into `file`. */
pincomp_result* pincomp_file_read(pincomp_file* file, const char* bytes, size_t size,
                                  const char* input);
/* Converts `file` into the layout of `version`. */
pincomp_result* pincomp_file_convert(pincomp_file* file, int version);
/* The bytes of the parameter file, in the result. */
pincomp_result* pincomp_file_write(const pincomp_file* file);
/* The description that command d writes, in the result; its comment line
 * names `output`, or `input` when `output` is null or "-". */
pincomp_result* pincomp_file_decompile(const pincomp_file* file, const char* input,
                                       const char* output);
/* One value by its name ("RESOLUTION[2]", "INIT1") or constant, or every
 * value that command d writes, or every pool entry: in the result. */
pincomp_result* pincomp_file_get(const pincomp_file* file, const char* name);
pincomp_result* pincomp_file_get_field(const pincomp_file* file, int field);
pincomp_result* pincomp_file_fields(const pincomp_file* file);
pincomp_result* pincomp_file_entries(const pincomp_file* file);
/* Sets a value (or a whole declaration by its name) to `value` as a
 * description writes it after "NAME=" (pincomp::Set). */
pincomp_result* pincomp_file_set(pincomp_file* file, const char* name, const char* value,
                                 size_t size);
pincomp_result* pincomp_file_set_field(pincomp_file* file, int field, const char* value,
                                       size_t size);
/* Makes `file` empty for the TYPE `type`, to be filled by pincomp_file_set
 * (pincomp::NewParamFile); pincomp_file_incomplete is then 1 until every
 * declaration that the TYPE requires is set. */
pincomp_result* pincomp_file_make(pincomp_file* file, const char* type);
int pincomp_file_incomplete(const pincomp_file* file);

/* ---- Whole commands on bytes ---- */

/* Command c: the description compiled (into the old format when
 * `old_format`), ENV_NAME upper-cased through the locale `locale` as in
 * pincomp_file_compile, as the bytes of the parameter file. */
pincomp_result* pincomp_compile(const char* text, size_t size, const char* input,
                                const char* output, int old_format, const char* locale);
/* A parameter file read and converted into the layout that `old_format`
 * selects, then its description (command d, with `decompile`) or its bytes
 * (command r). */
pincomp_result* pincomp_read(const char* bytes, size_t size, const char* input, const char* output,
                             int old_format, int decompile);
/* Commands a and b on bytes in memory. */
pincomp_result* pincomp_dump(const char* bytes, size_t size, const char* input);
pincomp_result* pincomp_undump(const char* text, size_t size, const char* input,
                               const char* output);

/* Where pincomp_dump_stream and pincomp_undump_stream read and write:
 * `read` fills `buffer` with up to `size` bytes and returns how many came,
 * 0 at the end, -1 for a failed read; `write` returns nonzero when all
 * `size` bytes were written. */
typedef long (*pincomp_read_function)(void* context, void* buffer, size_t size);
typedef int (*pincomp_write_function)(void* context, const void* bytes, size_t size);
pincomp_result* pincomp_dump_stream(pincomp_read_function read, void* in,
                                    pincomp_write_function write, void* out, const char* input,
                                    const char* output);
pincomp_result* pincomp_undump_stream(pincomp_read_function read, void* in,
                                      pincomp_write_function write, void* out, const char* input,
                                      const char* output);

/* Command T (-o with `old_format`) on the lines of `text`: the printed
 * lines, or the message of the first error. */
pincomp_result* pincomp_round_trip(const char* text, size_t size, int old_format);
/* pincomp --inspect --json and --diff --json: the JSON document as the
 * program writes it. Inspect's status is command d's verdict for the file,
 * and the document is there whatever it is; compare's is d's error for the
 * first file that it refuses, with no document. */
pincomp_result* pincomp_inspect(const char* bytes, size_t size, const char* name);
pincomp_result* pincomp_compare(const char* a, size_t size_a, const char* b, size_t size_b,
                                const char* name_a, const char* name_b);
/* The words of the language's tables, one a line: the number of the kind
 * (declaration 0, control character 1, operand 2, output word 3, unit 4,
 * TYPE value 5), a tab, the word, and for a declaration a tab and the kind
 * of its first value ("text", "code sequence", ...). */
pincomp_result* pincomp_words(void);

#ifdef __cplusplus
}
#endif

#endif /* PINCOMP_PINCOMP_C_H_ */
