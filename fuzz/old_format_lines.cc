#include "old_format_lines.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace pincomp::fuzz {
namespace {

// The outputs that the old format holds as position references: the
// keyword, the shift that selects the reference, the width of its offset
// operand, and whether the offset is kept as its low bits (which give the
// same output bytes) or must fit the operand as a signed number (else the
// conversion is refused).
// clang-format off
constexpr struct {
  std::string_view keyword;
  int32_t shift;
  int offsetBits;
  bool offsetWraps;
} REFERENCE_OUTPUTS[] = {
    // keyword   shift  bits  wraps
    {"BYTE",     0,     8,    true},   // L
    {"BYTE",     8,     8,    false},  // H
    {"WORD_LH",  0,     16,   true},   // LH
    {"WORD_HL",  0,     16,   true},   // HL
    {"DEC",      0,     16,   false},  // Dn
};
// clang-format on

// The output keywords of command d: each is followed by a blank and the
// expression whose value it outputs. DEC carries its digit count.
constexpr std::string_view OUTPUT_KEYWORDS[] = {"BYTE",    "WORD_LH", "WORD_HL",
                                                "LONG_LH", "LONG_HL", "DEC"};

// A line broken before an item ends in " \" and goes on in the next line
// after two blanks.
constexpr std::string_view CONTINUATION_END = " \\";
constexpr std::string_view CONTINUATION_START = "  ";
constexpr std::string_view CONTINUATION = " \\\n  ";

// The parts of a reference expression after its parameter, in the only
// order in which the conversion to the old format matches them; each is
// optional.
enum class Stage { PARAMETER, FACTOR, OFFSET, SHIFT };

// A position reference as the old format holds it.
struct Reference {
  std::string_view parameter;
  int64_t factor = 1;
  int64_t offset = 0;
  int64_t shift = 0;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of a digit of `base` (10, or 16 with the lower-case digits that
// command d writes), or none.
std::optional<uint64_t> DigitValue(char c, uint64_t base) {
  if (IsDigit(c)) return static_cast<uint64_t>(c - '0');
  if (base == 16 && c >= 'a' && c <= 'f') return static_cast<uint64_t>(c - 'a' + 10);
  return std::nullopt;
}

// Command d writes the names of driver values in lower case.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || c == '_';
}

// True when `word` is the output keyword `keyword`, with a digit count
// after DEC: written as '0' + the count, which a damaged file may make any
// character; the conversion keeps it as it stands.
bool IsKeyword(std::string_view word, std::string_view keyword) {
  if (keyword != "DEC") return word == keyword;
  return word.size() == 4 && word.starts_with(keyword);
}

// Reads the constant that command d writes at `text[*at]` (decimal, or hex
// after "0x", a 32-bit value; never with a sign, since a sign before a
// constant is the negation of an operand) and moves past it.
std::optional<uint32_t> ReadConstant(std::string_view text, size_t* at) {
  size_t i = *at;
  uint64_t base = 10;
  if (text.substr(i).starts_with("0x")) {
    base = 16;
    i += 2;
  }
  const size_t first = i;
  uint64_t value = 0;
  for (std::optional<uint64_t> digit; i < text.size() && (digit = DigitValue(text[i], base)); ++i) {
    value = value * base + *digit;
    if (value > UINT32_MAX) return std::nullopt;
  }
  if (i == first) return std::nullopt;
  *at = i;
  return static_cast<uint32_t>(value);
}

// The reference that `expression` (as command d writes it) outputs when the
// conversion to the old format takes it for one: a parameter, then at most
// one each of `*`, `+` or `-`, and `>>` with a constant, in this order, each
// in its own parentheses.
std::optional<Reference> ReadReference(std::string_view expression) {
  size_t groups = 0;
  while (groups < expression.size() && expression[groups] == '(') ++groups;
  size_t at = groups;
  while (at < expression.size() && IsNameChar(expression[at])) ++at;
  if (at == groups) return std::nullopt;
  Reference reference{.parameter = expression.substr(groups, at - groups)};
  Stage stage = Stage::PARAMETER;
  for (; groups > 0; --groups) {
    std::string_view rest = expression.substr(at);
    const bool negated = rest.starts_with('-');
    Stage next;
    if (rest.starts_with('*')) {
      next = Stage::FACTOR;
    } else if (rest.starts_with('+') || negated) {
      next = Stage::OFFSET;
    } else if (rest.starts_with(">>")) {
      next = Stage::SHIFT;
    } else {
      return std::nullopt;
    }
    at += next == Stage::SHIFT ? 2 : 1;
    if (next <= stage) return std::nullopt;
    stage = next;
    std::optional<uint32_t> constant = ReadConstant(expression, &at);
    if (!constant || at >= expression.size() || expression[at] != ')') return std::nullopt;
    ++at;
    // The conversion computes in 32 bits: the constant after `-` is negated
    // there, and every value is taken as signed.
    int64_t value = static_cast<int32_t>(negated ? 0u - *constant : *constant);
    if (next == Stage::FACTOR) reference.factor = value;
    if (next == Stage::OFFSET) reference.offset = value;
    if (next == Stage::SHIFT) reference.shift = value;
  }
  if (at != expression.size()) return std::nullopt;
  return reference;
}

// `value` reduced to a signed number of `bits`.
int64_t SignedLowBits(int64_t value, int bits) {
  const int64_t range = int64_t{1} << bits;
  int64_t low = value & (range - 1);
  return low >= range / 2 ? low - range : low;
}

// The text in which the conversion from the old format writes `reference`
// with `offset`, output through `keyword` (with its digit count).
std::string ReferenceText(std::string_view keyword, const Reference& reference, int64_t offset,
                          int32_t shift) {
  std::string text(reference.parameter);
  if (reference.factor != 1) text = "(" + text + "*" + std::to_string(reference.factor) + ")";
  if (offset > 0) text = "(" + text + "+" + std::to_string(offset) + ")";
  if (offset < 0) text = "(" + text + "-" + std::to_string(-offset) + ")";
  if (shift != 0) text = "(" + text + ">>" + std::to_string(shift) + ")";
  return std::string(keyword) + " " + text;
}

// `item` (an output keyword, a blank and an expression) as it comes back
// from the old format, or as it stands when the old format holds no
// reference in its place.
std::string OldFormatOutput(std::string_view item) {
  const size_t blank = item.find(' ');
  const std::string_view keyword = item.substr(0, blank);
  std::optional<Reference> reference = ReadReference(item.substr(blank + 1));
  if (!reference || reference->factor < 1 || reference->factor > 255) return std::string(item);
  for (const auto& output : REFERENCE_OUTPUTS) {
    if (!IsKeyword(keyword, output.keyword) || output.shift != reference->shift) continue;
    const int64_t offset = SignedLowBits(reference->offset, output.offsetBits);
    if (!output.offsetWraps && offset != reference->offset) break;
    return ReferenceText(keyword, *reference, offset, output.shift);
  }
  return std::string(item);
}

bool IsOutputKeyword(std::string_view word) {
  return std::ranges::any_of(OUTPUT_KEYWORDS,
                             [word](std::string_view keyword) { return IsKeyword(word, keyword); });
}

// The item of a value that begins at `at`: where it ends, and whether it is
// an output keyword with its expression.
struct Item {
  size_t end;
  bool output;
};

// A quoted character (which may be a blank or a double quote), a string up
// to its closing quote, an output keyword and its expression, or a word.
Item ItemAt(std::string_view text, size_t at) {
  if (text[at] == '\'') return {std::min(at + 2, text.size()), false};
  if (text[at] == '"') {
    const size_t close = text.find('"', at + 1);
    return {close == std::string_view::npos ? text.size() : close + 1, false};
  }
  const size_t end = std::min(text.find(' ', at), text.size());
  if (end == text.size() || !IsOutputKeyword(text.substr(at, end - at))) return {end, false};
  return {std::min(text.find(' ', end + 1), text.size()), true};
}

}  // namespace

std::vector<std::string> DeclarationLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!lines.empty() && lines.back().ends_with(CONTINUATION_END) &&
        line.starts_with(CONTINUATION_START)) {
      lines.back() += '\n';
      lines.back() += line;
    } else {
      lines.emplace_back(line);
    }
  }
  return lines;
}

std::string OldFormatLine(std::string_view line) {
  size_t at = line.find('=');
  if (at == std::string_view::npos) return std::string(line);
  ++at;
  std::string normal(line.substr(0, at));
  const size_t valueStart = normal.size();
  while (at < line.size()) {
    if (line.substr(at).starts_with(CONTINUATION)) {
      // A line broken before the first item of a value leaves no blank.
      if (normal.size() > valueStart) normal += ' ';
      at += CONTINUATION.size();
      continue;
    }
    if (line[at] == ' ') {
      normal += ' ';
      ++at;
      continue;
    }
    const Item item = ItemAt(line, at);
    const std::string_view text = line.substr(at, item.end - at);
    normal += item.output ? OldFormatOutput(text) : std::string(text);
    at = item.end;
  }
  return normal;
}

}  // namespace pincomp::fuzz
