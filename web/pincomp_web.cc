// The page's side of the library: the C interface (pincomp/pincomp_c.h),
// whose functions the page's script calls through the WebAssembly module,
// and one entry point of the page's own, which streams the byte-list
// commands through the page's callbacks in blocks, so that the module's
// memory stays small however large the file is.

#include <emscripten.h>

#include <cstddef>
#include <cstdint>

#include "pincomp/pincomp_c.h"

// The page's side of a stream: `pincompRead` fills `buffer` with the next
// bytes of the input that `source` names and returns how many came (0 at
// the end); `pincompWrite` hands the bytes at `bytes` to the output that
// `sink` names.
// clang-format off
EM_JS(long, pincomp_page_read, (int source, void* buffer, size_t size), {
  return Module.pincompRead(source, buffer, size);
});
EM_JS(int, pincomp_page_write, (int sink, const void* bytes, size_t size), {
  return Module.pincompWrite(sink, bytes, size);
});
// clang-format on

namespace {

// The page's streams are numbers, carried as the callbacks' context.
long ReadPage(void* source, void* buffer, size_t size) {
  return pincomp_page_read(static_cast<int>(reinterpret_cast<intptr_t>(source)), buffer, size);
}

int WritePage(void* sink, const void* bytes, size_t size) {
  return pincomp_page_write(static_cast<int>(reinterpret_cast<intptr_t>(sink)), bytes, size);
}

void* Stream(int number) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(number));
}

}  // namespace

extern "C" {

// Commands a (`undump` 0) and b (1): the input that `source` names streamed
// to the output that `sink` names.
EMSCRIPTEN_KEEPALIVE pincomp_result* pincomp_stream(int source, int sink, const char* input,
                                                    const char* output, int undump) {
  return undump ? pincomp_undump_stream(ReadPage, Stream(source), WritePage, Stream(sink), input,
                                        output)
                : pincomp_dump_stream(ReadPage, Stream(source), WritePage, Stream(sink), input,
                                      output);
}

}  // extern "C"
