#include "driver/line_reader.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "driver/command_line.h"
#include "driver/diagnostics.h"
#include "driver/streams.h"

namespace pincomp {

int32_t LineNo = 0;
std::string LineBuf;
const char* ScanPtr = nullptr;

bool ReadLine() {
  ++LineNo;
  // Most lines lie whole in what the stream has read ahead: they are taken
  // from there in one copy of their content.
  std::string_view line;
  if (size_t taken = InFile.PeekLine(&line)) {
    // The content ends at its first NUL byte.
    const void* nul = std::memchr(line.data(), '\0', line.size());
    const size_t length =
        nul != nullptr ? static_cast<const char*>(nul) - line.data() : line.size();
    LineBuf.resize(length);
    std::memcpy(LineBuf.data(), line.data(), length);
    InFile.SkipPeeked(taken);
    ScanPtr = LineBuf.c_str();
    return true;
  }
  if (!InFile.GetLine(&LineBuf)) {
    if (InFile.ReadFailed())
      Fatal(STATUS_IO_ERROR, "Cannot read input file `%s'", InputName.c_str());
    return false;
  }
  size_t nul = LineBuf.find('\0');
  if (nul != std::string::npos) LineBuf.resize(nul);
  ScanPtr = LineBuf.c_str();
  return true;
}

const char* NextContentLine() {
  while (ReadLine()) {
    const char* first = SkipBlanks(LineBuf.c_str());
    if (*first != '\0' && *first != '*' && *first != '%') return first;
  }
  return nullptr;
}

}  // namespace pincomp
