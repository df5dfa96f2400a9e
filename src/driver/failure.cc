#include "driver/failure.h"

#include <cstdarg>
#include <utility>

#include "driver/format.h"

namespace pincomp {

std::string MessageOf(ErrorCode code, std::initializer_list<ErrorArgument> arguments) {
  // The formats hold "%s", "%d" and "%ld" only; each takes the next
  // argument.
  const char* format = FactsOf(code).format;
  const ErrorArgument* next = arguments.begin();
  std::string message;
  for (const char* c = format; *c != '\0'; ++c) {
    if (*c != '%') {
      message += *c;
      continue;
    }
    if (c[1] == 'l') ++c;
    const bool text = c[1] == 's';
    if (c[1] != '\0') ++c;
    const bool given = next != arguments.end() && next->IsText() == text;
    if (text) {
      if (given) message += next->Text();
    } else {
      message += NumberText(given ? next->Number() : 0);
    }
    if (next != arguments.end()) ++next;
  }
  return message;
}

Failure FailureOf(ErrorCode code, std::initializer_list<ErrorArgument> arguments) {
  Failure failure{static_cast<ExitStatus>(FactsOf(code).status), MessageOf(code, arguments)};
  failure.code = code;
  return failure;
}

void InternalError(int number) {
  Fail(ErrorCode::INTERNAL_ERROR, number);
}

Diagnostic DiagnosticOf(Failure failure) {
  Diagnostic diagnostic{failure.status, std::move(failure.message), failure.line,
                        std::move(failure.notes)};
  diagnostic.code = failure.code;
  diagnostic.itemBegin = failure.itemBegin;
  diagnostic.itemEnd = failure.itemEnd;
  diagnostic.declaration = std::move(failure.declaration);
  diagnostic.offset = failure.fileOffset;
  diagnostic.causes = std::move(failure.causes);
  return diagnostic;
}

Diagnostic ErrorDiagnostic(ErrorCode code, std::string_view text) {
  return DiagnosticOf(FailureOf(code, {text}));
}

}  // namespace pincomp
