// A description held as its bytes and shown as text in an encoding that the
// user chooses (Latin-1 or UTF-8), for the page and for the tests under
// node. The text that the editor shows is split into lines where the file
// has LF (a CR before it is kept as the line's end); the bytes written back
// are those of the file for every line that the editor still shows as the
// file had it, and the chosen encoding's bytes for the others, with the
// line end that the file had there. A lone CR shows as U+240D and a zero
// byte as U+2400, since an editor's text holds neither.
"use strict";

const ENCODINGS = {
  "latin1": "Latin-1",
  "utf-8": "UTF-8",
};

const SHOWN_CR = "\u240d";
const SHOWN_NUL = "\u2400";

// The lines of `bytes`: each {bytes, end} with `end` "\r\n", "\n" or "" (the
// last piece, after the last LF: empty when the file ends in a line end).
function splitLines(bytes) {
  const lines = [];
  let start = 0;
  for (let at; (at = bytes.indexOf(10, start)) >= 0; start = at + 1) {
    const crlf = at > start && bytes[at - 1] === 13;
    lines.push({bytes: bytes.subarray(start, crlf ? at - 1 : at), end: crlf ? "\r\n" : "\n"});
  }
  lines.push({bytes: bytes.subarray(start), end: ""});
  return lines;
}

function latin1Text(bytes) {
  let text = "";
  for (let at = 0; at < bytes.length; at += 8192) {
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
  }
  return text;
}

// The text of a line's bytes (no LF in them) as `encoding` shows it.
function decodeLine(bytes, encoding) {
  const text = encoding === "utf-8" ? new TextDecoder("utf-8").decode(bytes) : latin1Text(bytes);
  return text.replace(/[\r\0]/g, (character) => (character === "\r" ? SHOWN_CR : SHOWN_NUL));
}

// A text (one line or more) that `encoding` shows for `bytes`: messages and
// decompiled text, CR LF shown as a line end.
function decodeText(bytes, encoding) {
  return splitLines(bytes).map((line) => decodeLine(line.bytes, encoding)).join("\n");
}

// The first character of `text` that `encoding` cannot hold, as
// {at, character}, or null.
function unwritable(text, encoding) {
  if (encoding === "utf-8") {
    // A lone half of a surrogate pair is no character.
    const match = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/.exec(text);
    return match ? {at: match.index, character: match[0]} : null;
  }
  const match = /[^\u0000-\u00ff\u2400\u240d]/u.exec(text);
  return match ? {at: match.index, character: match[0]} : null;
}

// The message for a character that `encoding` cannot hold.
function unwritableMessage(character, encoding) {
  const code = character.codePointAt(0).toString(16).toUpperCase().padStart(4, "0");
  const other = encoding === "utf-8" ? "" : "; choose UTF-8 to write it";
  return `The character ${character} (U+${code}) cannot be written in ${ENCODINGS[encoding]}${other}`;
}

// The bytes of one line of text in `encoding` (which can hold it).
function encodeLine(text, encoding) {
  const plain = text.replace(/[\u2400\u240d]/g, (c) => (c === SHOWN_CR ? "\r" : "\0"));
  if (encoding === "utf-8") return new TextEncoder().encode(plain);
  const bytes = new Uint8Array(plain.length);
  for (let at = 0; at < plain.length; at++) bytes[at] = plain.charCodeAt(at);
  return bytes;
}

// The encoding that shows `bytes` best: UTF-8 when they hold bytes above
// 127 and are valid UTF-8, Latin-1 otherwise.
function guessEncoding(bytes) {
  if (!bytes.some((byte) => byte > 127)) return "latin1";
  try {
    new TextDecoder("utf-8", {fatal: true}).decode(bytes);
    return "utf-8";
  } catch (error) {
    return "latin1";
  }
}

// How many bytes of `bytes` are no part of a UTF-8 character.
function unshownBytes(bytes) {
  let count = 0;
  for (let at = 0; at < bytes.length;) {
    const byte = bytes[at];
    const length = byte < 0x80 ? 1 : byte >= 0xc2 && byte < 0xe0 ? 2 : byte >= 0xe0 && byte < 0xf0 ? 3
                   : byte >= 0xf0 && byte < 0xf5 ? 4 : 0;
    let valid = length > 0 && at + length <= bytes.length;
    for (let next = 1; valid && next < length; next++) valid = (bytes[at + next] & 0xc0) === 0x80;
    if (valid && length === 3) {
      const code = ((byte & 0x0f) << 12) | ((bytes[at + 1] & 0x3f) << 6);
      valid = code >= 0x800 && (code < 0xd800 || code > 0xdfff);
    }
    if (valid && length === 4) {
      const code = ((byte & 0x07) << 18) | ((bytes[at + 1] & 0x3f) << 12);
      valid = code >= 0x10000 && code <= 0x10ffff;
    }
    if (valid) {
      at += length;
    } else {
      count++;
      at++;
    }
  }
  return count;
}

const END_BYTES = {"\r\n": [13, 10], "\n": [10], "": []};

class Description {
  // `bytes` as the file holds them, shown in `encoding`.
  constructor(bytes, encoding = guessEncoding(bytes)) {
    this.bytes = bytes;
    this.encoding = encoding;
    this.lines = splitLines(bytes);
    this.shown = this.lines.map((line) => decodeLine(line.bytes, encoding));
    this.text = this.shown.join("\n");
    // Bytes that the encoding cannot show (only UTF-8 has them): each
    // shows as U+FFFD.
    this.unshown = encoding === "utf-8" ? unshownBytes(bytes) : 0;
    const ends = this.lines.filter((line) => line.end !== "");
    // The line end of a new line: the one that most of the file's lines have.
    this.end = ends.filter((line) => line.end === "\r\n").length * 2 > ends.length ? "\r\n" : "\n";
  }

  // The bytes for the editor's `text`: {bytes} or, for a character that the
  // encoding cannot hold, {refused: {line, column, message}}.
  bytesOf(text) {
    if (text === this.text) return {bytes: this.bytes};
    const lines = text.split("\n");
    const old = this.shown;
    // Lines as the file had them: those before and after the edited part,
    // and within it any line whose text the file has (moved or copied).
    let head = 0;
    while (head < lines.length - 1 && head < old.length - 1 && lines[head] === old[head]) head++;
    let tail = 0;
    while (tail < lines.length - head - 1 && tail < old.length - head - 1 &&
           lines[lines.length - 1 - tail] === old[old.length - 1 - tail]) {
      tail++;
    }
    const byText = new Map();
    for (let at = 0; at < old.length - 1; at++) {
      if (!byText.has(old[at])) byText.set(old[at], at);
    }
    const sameCount = lines.length === old.length;
    const parts = [];
    let size = 0;
    for (let at = 0; at < lines.length; at++) {
      const last = at === lines.length - 1;
      let source = -1;
      if (at < head) source = at;
      else if (lines.length - 1 - at < tail || (last && lines[at] === old[old.length - 1])) {
        source = old.length - lines.length + at;
      } else if (!last && byText.has(lines[at])) source = byText.get(lines[at]);
      let content;
      let end;
      if (source >= 0) {
        content = this.lines[source].bytes;
        end = last ? "" : this.lines[source].end || this.end;
      } else {
        const bad = unwritable(lines[at], this.encoding);
        if (bad) {
          return {refused: {line: at + 1, column: bad.at + 1,
                            message: unwritableMessage(bad.character, this.encoding)}};
        }
        content = encodeLine(lines[at], this.encoding);
        end = last ? "" : sameCount && this.lines[at].end !== "" ? this.lines[at].end : this.end;
      }
      parts.push(content, END_BYTES[end]);
      size += content.length + END_BYTES[end].length;
    }
    const bytes = new Uint8Array(size);
    let offset = 0;
    for (const part of parts) {
      bytes.set(part, offset);
      offset += part.length;
    }
    return {bytes};
  }
}

const pincompText = {ENCODINGS, Description, decodeText, guessEncoding, unwritable,
                     unwritableMessage, latin1Text};
if (typeof module !== "undefined") module.exports = pincompText;
