#include "program/command_table.h"

#include "program/dispatcher.h"

namespace pincomp {
namespace {

constexpr StreamMode BIN = StreamMode::BINARY;
constexpr StreamMode TXT = StreamMode::TEXT;
constexpr StripName NONE = StripName::NONE;
constexpr StripName IN = StripName::INPUT;
constexpr StripName OUT = StripName::OUTPUT;
constexpr LineBreak CONT = LineBreak::CONTINUATION;
constexpr LineBreak PLAIN = LineBreak::PLAIN;
constexpr LiteralSink TO_POOL = LiteralSink::POOL;
constexpr LiteralSink TO_FILE = LiteralSink::OUTPUT;

}  // namespace

// A "-" is a standard stream only where its column says so; elsewhere it is
// an ordinary file name (for c and r it has become "-.dot").
// clang-format off
const CommandRow CommandTable[COMMAND_COUNT] = {
    //   run           files  strip .dot in/out  guard  input "-"    output "-"    break  literals
    {'a', RunDump,      true,  NONE, false, false, true,  BIN, false, TXT, true,  PLAIN, TO_POOL},
    {'b', RunUndump,    true,  NONE, false, false, true,  TXT, true,  BIN, false, CONT,  TO_FILE},
    {'c', RunCompile,   true,  OUT,  false, true,  false, TXT, true,  BIN, false, CONT,  TO_POOL},
    {'d', RunDecompile, true,  IN,   true,  false, false, BIN, false, TXT, true,  CONT,  TO_POOL},
    {'r', RunConvert,   true,  NONE, true,  true,  false, BIN, false, BIN, false, CONT,  TO_POOL},
    {'T', RunTest,      false, NONE, false, false, false, TXT, true,  TXT, true,  CONT,  TO_POOL},
};
// clang-format on

}  // namespace pincomp
