// The library's functions over the WebAssembly module, for the page and for
// the tests that run the module under node. Bytes go in and come out as
// Uint8Array; every call returns what the library's diagnostic holds:
// {status, message, line, notes, bytes, written}, status 0 for success, and
// where the error stands: {itemBegin, itemEnd} (the bytes of the line that
// hold what broke the rule), `offset` (the byte of a parameter file, or -1),
// `declaration` and `code` (the error's name, "UNKNOWN_COMMAND");
// `written` is false where the program would have written no output file.
// The message and the notes are the program's bytes, each shown as the
// character of its code; `messageBytes` and `notesBytes` hold them as they
// are, for a caller that shows them in another encoding.
"use strict";

// The program's rules for file names, as its command line applies them:
// the extension stripped or a default one added, the reserved device names.
const DEVICE_NAMES = ["NUL", "CON", "PRN", "AUX", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3",
                      "COM4"];

const lastSeparator = (name) => Math.max(name.lastIndexOf("/"), name.lastIndexOf("\\"));

// The name without the extension of its last part ("a.b.c" gives "a.b"; a
// name that ends in its dot keeps it).
function stripExtension(name) {
  const dot = name.lastIndexOf(".");
  return dot > lastSeparator(name) && dot + 1 < name.length ? name.slice(0, dot) : name;
}

// The device that `name` names ("prn:" and "c:\\x\\Lpt1." name PRN and LPT1),
// or null.
function deviceOf(name) {
  let rest = name.length > 1 && name[1] === ":" ? name.slice(2) : name;
  rest = rest.slice(lastSeparator(rest) + 1);
  if (rest.length > 30) return null;
  const upper = rest.toUpperCase();
  const device = DEVICE_NAMES.find((entry) => upper.startsWith(entry));
  if (!device) return null;
  let end = device.length;
  if (upper[end] === ":" || upper[end] === ".") end++;
  return end === upper.length ? device : null;
}

// The name with "." and `extension` added when its last part is not empty
// and holds no dot; a device's name as the program writes it.
function addDefaultExtension(name, extension) {
  const device = deviceOf(name);
  if (device) return device;
  let dot = false;
  let empty = true;
  for (const character of name) {
    if (character === "/" || character === ":" || character === "\\") {
      empty = true;
      dot = false;
    } else {
      empty = false;
      if (character === ".") dot = true;
    }
  }
  return dot || empty ? name : name + "." + extension;
}

// The names that `pincomp -c NAME` reads and writes: {input, output,
// device (NUL or CON, where nothing is left to download)} or, where the program refuses them, {refused: {status, message}}
// with what it says (its usage text, or its message after "*** ").
function compileNames(given) {
  const input = given;
  if (input === "-") return {refused: {status: 1, usage: true, message: "a lone - names no file"}};
  const output = addDefaultExtension(stripExtension(input), "dot");
  if (output === input) {
    return {refused: {status: 1, usage: true,
                      message: `the input and the output would both be ${input}`}};
  }
  const base = output.slice(Math.max(lastSeparator(output), output[1] === ":" ? 1 : -1) + 1);
  if (base === "") {
    return {refused: {status: 1, message: `Cannot open output file \`${output}'`}};
  }
  // NUL and CON (without a folder) are the program's null device and
  // terminal; the other reserved names are plain files here.
  const device = lastSeparator(output) < 0 ? deviceOf(output) : null;
  return {input, output, device: device === "NUL" || device === "CON" ? device : null};
}

// The name that `pincomp -c NAME` gives the parameter file, or "" where the
// program refuses NAME.
function dotNameOf(name) {
  const names = compileNames(name);
  return names.refused ? "" : names.output;
}

// The description that command d writes for the parameter file `name`
// (NAME.txt for NAME.dot), and the converted file of command r (NAME-v3.dot,
// or NAME-v1.dot with `old`): the names of `pincomp -d NAME TEXT` and
// `pincomp -r NAME OUT`.
const textNameOf = (name) => stripExtension(name) + ".txt";
const convertedNameOf = (name, old) => stripExtension(name) + (old ? "-v1" : "-v3") + ".dot";

function pincompApi(module) {
  const encoder = new TextEncoder();
  const latin1 = (bytes) => {
    let text = "";
    for (let at = 0; at < bytes.length; at += 8192) {
      text += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
    }
    return text;
  };
  const json = (result) => JSON.parse(new TextDecoder().decode(result.bytes));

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
      const bytesAt = (at, size) => module.HEAPU8.slice(at, at + size);
      const messageBytes = bytesAt(module._pincomp_result_message(pointer),
                                   module._pincomp_result_message_size(pointer));
      const notesBytes = bytesAt(module._pincomp_result_notes(pointer),
                                 module._pincomp_result_notes_size(pointer));
      const notes = latin1(notesBytes);
      return {
        status: module._pincomp_result_status(pointer),
        message: latin1(messageBytes),
        messageBytes,
        notesBytes,
        line: module._pincomp_result_line(pointer),
        itemBegin: module._pincomp_result_item_begin(pointer),
        itemEnd: module._pincomp_result_item_end(pointer),
        offset: module._pincomp_result_offset(pointer),
        declaration: module.UTF8ToString(module._pincomp_result_declaration(pointer)),
        code: module.UTF8ToString(module._pincomp_result_code_name(pointer)),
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
    compileNames,
    textNameOf,
    convertedNameOf,
    version: () => module.UTF8ToString(module._pincomp_version()),

    // Command c: a description's bytes compiled, in the old format with `old`,
    // ENV_NAME upper-cased through the locale `locale` ("C": ASCII letters
    // only, as by default; "C.UTF-8": the letters of UTF-8 too).
    compile: (text, names, old, locale = "C") =>
      withMemory(text, [names.input, names.output, locale], ([at, input, output, caseMap]) =>
        take(module._pincomp_compile(at, text.length, input, output, old ? 1 : 0, caseMap))),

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

    // pincomp --inspect NAME --json: {document, status, message, ...}, the
    // document as the program writes it, with command d's verdict.
    inspect: (bytes, name) =>
      withMemory(bytes, [name], ([at, input]) => {
        const result = take(module._pincomp_inspect(at, bytes.length, input));
        return Object.assign(result, {document: json(result)});
      }),

    // pincomp --diff A B --json: the document (null when a file is refused,
    // with command d's error as the result's message).
    compare: (a, b, nameA, nameB) =>
      withMemory(a, [nameB, nameA], ([atA, inputB, inputA]) =>
        withMemory(b, [], ([atB]) => {
          const result = take(module._pincomp_compare(atA, a.length, atB, b.length, inputA,
                                                      inputB));
          return Object.assign(result, {document: result.written ? json(result) : null});
        })),

    // The words of the language's tables: [{kind, name, value}], kind 0 to
    // 5 in the order declaration, control character, operand, output word,
    // unit, value of TYPE; a declaration's `value` is the kind of its first
    // value ("text", "code sequence", ...).
    words: () => {
      const result = take(module._pincomp_words());
      return latin1(result.bytes).split("\n").filter((line) => line !== "").map((line) => {
        const [kind, name, value = ""] = line.split("\t");
        return {kind: Number(kind), name, value};
      });
    },

    // Command T (-o with `old`) on the lines of `text`.
    roundTrip: (text, old) =>
      withMemory(text, [], ([at]) => take(module._pincomp_round_trip(at, text.length, old ? 1 : 0))),
  };
}

if (typeof module !== "undefined") {
  module.exports = Object.assign(pincompApi, {dotNameOf, compileNames, textNameOf,
                                              convertedNameOf, deviceOf, stripExtension,
                                              addDefaultExtension});
}
