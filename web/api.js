// The library's functions over the WebAssembly module, for the page and for
// the tests that run the module under node. Bytes go in and come out as
// Uint8Array; every call returns what the library's diagnostic holds:
// {status, message, line, notes, bytes, written}, status 0 for success;
// `written` is false where the program would have written no output file.
"use strict";

// The name that `pincomp -c NAME` gives the parameter file: the last
// extension removed (unless the name ends in its only dot), then ".dot"
// added when no dot is left.
function dotNameOf(name) {
  const dot = name.lastIndexOf(".");
  const base = dot >= 0 && dot + 1 < name.length ? name.slice(0, dot) : name;
  return base === "" || base.includes(".") ? base : base + ".dot";
}

function pincompApi(module) {
  const encoder = new TextEncoder();

  // Copies `bytes` and the zero-ended texts into the module's memory for
  // the length of `body(pointers)`.
  function withMemory(bytes, texts, body) {
    const blocks = [];
    const place = (data) => {
      const at = module._malloc(Math.max(data.length, 1));
      module.HEAPU8.set(data, at);
      blocks.push(at);
      return at;
    };
    try {
      const pointers = [place(bytes)];
      for (const text of texts) pointers.push(place(encoder.encode(text + "\0")));
      return body(pointers);
    } finally {
      for (const at of blocks) module._free(at);
    }
  }

  // The result at `pointer`, read and freed.
  function take(pointer) {
    try {
      const at = module._pincomp_result_bytes(pointer);
      const size = module._pincomp_result_size(pointer);
      const notes = module.UTF8ToString(module._pincomp_result_notes(pointer));
      return {
        status: module._pincomp_result_status(pointer),
        message: module.UTF8ToString(module._pincomp_result_message(pointer)),
        line: module._pincomp_result_line(pointer),
        notes: notes === "" ? [] : notes.replace(/\n$/, "").split("\n"),
        bytes: module.HEAPU8.slice(at, at + size),
        written: module._pincomp_result_written(pointer) !== 0,
      };
    } finally {
      module._pincomp_result_free(pointer);
    }
  }

  // The streams that a call of `stream` reads and writes, by their number.
  const streams = new Map();
  let nextStream = 1;
  module.pincompRead = (source, buffer, size) => {
    const input = streams.get(source);
    const part = input.bytes.subarray(input.taken, input.taken + size);
    module.HEAPU8.set(part, buffer);
    input.taken += part.length;
    return part.length;
  };
  module.pincompWrite = (sink, bytes, size) => {
    streams.get(sink)(module.HEAPU8.slice(bytes, bytes + size));
    return 1;
  };

  return {
    dotNameOf,
    version: () => module.UTF8ToString(module._pincomp_version()),

    // Command c: a description's bytes compiled, in the old format with `old`.
    compile: (text, names, old) =>
      withMemory(text, [names.input, names.output], ([at, input, output]) =>
        take(module._pincomp_compile(at, text.length, input, output, old ? 1 : 0))),

    // Command d (`decompile`) or r: a parameter file's description or bytes,
    // converted to the old layout with `old`, to the current one otherwise.
    read: (bytes, names, old, decompile) =>
      withMemory(bytes, [names.input, names.output], ([at, input, output]) =>
        take(module._pincomp_read(at, bytes.length, input, output, old ? 1 : 0,
                                  decompile ? 1 : 0))),

    // Command a (or b with `undump`): `bytes` read in blocks, each block of
    // output handed to `write(Uint8Array)` as it comes.
    stream: (bytes, names, undump, write) => {
      const source = nextStream++;
      const sink = nextStream++;
      streams.set(source, {bytes, taken: 0});
      streams.set(sink, write);
      try {
        return withMemory(new Uint8Array(0), [names.input, names.output], ([, input, output]) =>
          take(module._pincomp_stream(source, sink, input, output, undump ? 1 : 0)));
      } finally {
        streams.delete(source);
        streams.delete(sink);
      }
    },

    // Command T (-o with `old`) on the lines of `text`.
    roundTrip: (text, old) =>
      withMemory(text, [], ([at]) => take(module._pincomp_round_trip(at, text.length, old ? 1 : 0))),
  };
}

if (typeof module !== "undefined") module.exports = Object.assign(pincompApi, {dotNameOf});
