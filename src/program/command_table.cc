#include "program/command_table.h"

#include "program/dispatcher.h"

namespace pincomp {
namespace {

constexpr StripName NONE = StripName::NONE;
constexpr StripName IN = StripName::INPUT;
constexpr StripName OUT = StripName::OUTPUT;

}  // namespace

// A "-" is a standard stream only where its column says so; elsewhere it is
// an ordinary file name (for c and r it has become "-.dot").
// clang-format off
const CommandRow CommandTable[COMMAND_COUNT] = {
    //   run           files  strip .dot in/out  guard  input "-"  output "-"
    {'a', RunDump,      true,  NONE, false, false, true,  false,     true},
    {'b', RunUndump,    true,  NONE, false, false, true,  true,      false},
    {'c', RunCompile,   true,  OUT,  false, true,  true,  true,      false},
    {'d', RunDecompile, true,  IN,   true,  false, true,  false,     true},
    {'r', RunConvert,   true,  NONE, true,  true,  false, false,     false},
    {'T', RunTest,      false, NONE, false, false, false, true,      true},
};
// clang-format on

}  // namespace pincomp
