#include "driver/line_reader.h"

#include <cstring>
#include <string_view>

namespace pincomp {

bool LineReader::ReadLine() {
  ++lineNo_;
  // Most lines lie whole in what the stream has read ahead: they are taken
  // from there in one copy of their content.
  std::string_view line;
  if (size_t taken = in_.PeekLine(&line)) {
    // The content ends at its first NUL byte.
    const void* nul = std::memchr(line.data(), '\0', line.size());
    const size_t length =
        nul != nullptr ? static_cast<const char*>(nul) - line.data() : line.size();
    line_.resize(length);
    std::memcpy(line_.data(), line.data(), length);
    in_.SkipPeeked(taken);
    scan_ = line_.c_str();
    return true;
  }
  const bool any = in_.GetLine(&line_);
  // A line that a failed read cut short is never taken for a whole one.
  if (in_.ReadFailed()) pincomp::Fail(ErrorCode::CANNOT_READ_INPUT, inputName_);
  if (!any) return false;
  scan_ = line_.c_str();
  return true;
}

const char* LineReader::NextContentLine() {
  while (ReadLine()) {
    const char* first = SkipBlanks(line_.c_str());
    if (*first != '\0' && *first != '*' && *first != '%') return first;
  }
  return nullptr;
}

void LineReader::Locate(Failure& failure, const char* begin, const char* end) const {
  failure.line = lineNo_;
  const char* const start = line_.c_str();
  const char* const stop = start + line_.size();
  const auto within = [&](const char* at) { return at >= start && at <= stop; };
  if (begin == nullptr || !within(begin) || !within(end) || end <= begin) {
    begin = SkipBlanks(start);
    end = stop;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  }
  failure.itemBegin = static_cast<size_t>(begin - start);
  failure.itemEnd = static_cast<size_t>(end - start);
}

}  // namespace pincomp
