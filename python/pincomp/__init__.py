"""The pincomp library for Python: compile printer descriptions into
parameter files, read, convert, write, decompile, inspect and compare
parameter files, read and set their values, and build one value by value.

It calls the library's C interface (libpincomp_c) through ctypes, so it
needs no compiler: ``import pincomp``. Every error of the library is raised
as ``pincomp.Error``, which carries its status, code and places as data.
Texts come and go as ``bytes``; a ``str`` argument is taken as UTF-8.
"""

import ctypes
import ctypes.util
import enum
import json
import os

__all__ = [
    "Error", "Status", "ErrorCode", "Field", "ValueKind", "Value", "Entry", "ParamFile",
    "CURRENT_DOT_VERSION", "OLD_DOT_VERSION", "version", "compile", "read", "dump",
    "undump", "round_trip", "inspect", "compare", "words",
]

CURRENT_DOT_VERSION = 3
OLD_DOT_VERSION = 1


def _library_path():
    """Where libpincomp_c is: $PINCOMP_LIBRARY, else beside this package as
    cmake --install puts it, else wherever the system's loader finds it."""
    named = os.environ.get("PINCOMP_LIBRARY")
    if named:
        return named
    try:
        from . import _location
        beside = os.path.normpath(os.path.join(os.path.dirname(__file__), _location.LIBRARY))
        if os.path.exists(beside):
            return beside
    except ImportError:
        pass
    found = ctypes.util.find_library("pincomp_c")
    if found:
        return found
    raise ImportError("libpincomp_c is not found: install pincomp, or set PINCOMP_LIBRARY")


_lib = ctypes.CDLL(_library_path())

_P = ctypes.c_void_p
_S = ctypes.c_size_t
_C = ctypes.c_char_p
_I = ctypes.c_int
_L = ctypes.c_long
_SP = ctypes.POINTER(ctypes.c_size_t)

# Every function of the interface with its result and argument types.
_SIGNATURES = {
    "pincomp_version": (_C, []),
    "pincomp_error_name": (_C, [_I]),
    "pincomp_error_status": (_I, [_I]),
    "pincomp_error_format": (_C, [_I]),
    "pincomp_result_status": (_I, [_P]),
    "pincomp_result_code": (_I, [_P]),
    "pincomp_result_code_name": (_C, [_P]),
    "pincomp_result_message": (_P, [_P]),
    "pincomp_result_message_size": (_S, [_P]),
    "pincomp_result_line": (_L, [_P]),
    "pincomp_result_item_begin": (_S, [_P]),
    "pincomp_result_item_end": (_S, [_P]),
    "pincomp_result_declaration": (_C, [_P]),
    "pincomp_result_offset": (_L, [_P]),
    "pincomp_result_note_count": (_S, [_P]),
    "pincomp_result_note": (_C, [_P, _S]),
    "pincomp_result_cause_count": (_S, [_P]),
    "pincomp_result_cause": (_P, [_P, _S]),
    "pincomp_result_bytes": (_P, [_P]),
    "pincomp_result_size": (_S, [_P]),
    "pincomp_result_written": (_I, [_P]),
    "pincomp_result_value_count": (_S, [_P]),
    "pincomp_result_value": (_P, [_P, _S]),
    "pincomp_result_entry_count": (_S, [_P]),
    "pincomp_result_entry": (_P, [_P, _S]),
    "pincomp_result_free": (None, [_P]),
    "pincomp_value_field": (_C, [_P]),
    "pincomp_value_declaration": (_C, [_P]),
    "pincomp_value_kind": (_I, [_P]),
    "pincomp_value_number": (_L, [_P]),
    "pincomp_value_text": (_P, [_P, _SP]),
    "pincomp_value_bytes": (_P, [_P, _SP]),
    "pincomp_value_offset": (_S, [_P]),
    "pincomp_entry_offset": (_S, [_P]),
    "pincomp_entry_bytes": (_P, [_P, _SP]),
    "pincomp_entry_field_count": (_S, [_P]),
    "pincomp_entry_field": (_C, [_P, _S]),
    "pincomp_file_new": (_P, []),
    "pincomp_file_copy": (_P, [_P]),
    "pincomp_file_free": (None, [_P]),
    "pincomp_file_version": (_I, [_P]),
    "pincomp_file_compile": (_P, [_P, _C, _S, _C, _C]),
    "pincomp_file_read": (_P, [_P, _C, _S, _C]),
    "pincomp_file_convert": (_P, [_P, _I]),
    "pincomp_file_write": (_P, [_P]),
    "pincomp_file_decompile": (_P, [_P, _C, _C]),
    "pincomp_file_get": (_P, [_P, _C]),
    "pincomp_file_get_field": (_P, [_P, _I]),
    "pincomp_file_fields": (_P, [_P]),
    "pincomp_file_entries": (_P, [_P]),
    "pincomp_file_set": (_P, [_P, _C, _C, _S]),
    "pincomp_file_set_field": (_P, [_P, _I, _C, _S]),
    "pincomp_file_make": (_P, [_P, _C]),
    "pincomp_file_incomplete": (_I, [_P]),
    "pincomp_compile": (_P, [_C, _S, _C, _C, _I, _C]),
    "pincomp_read": (_P, [_C, _S, _C, _C, _I, _I]),
    "pincomp_dump": (_P, [_C, _S, _C]),
    "pincomp_undump": (_P, [_C, _S, _C, _C]),
    "pincomp_round_trip": (_P, [_C, _S, _I]),
    "pincomp_inspect": (_P, [_C, _S, _C]),
    "pincomp_compare": (_P, [_C, _S, _C, _S, _C, _C]),
    "pincomp_words": (_P, []),
}
for _name, (_result, _arguments) in _SIGNATURES.items():
    _function = getattr(_lib, _name)
    _function.restype = _result
    _function.argtypes = _arguments


def _bytes(value):
    if isinstance(value, str):
        return value.encode("utf-8")
    return bytes(value)


def _name(value):
    return None if value is None else _bytes(value)


def _text(pointer_function, handle):
    size = ctypes.c_size_t()
    at = pointer_function(handle, ctypes.byref(size))
    return ctypes.string_at(at, size.value) if size.value else b""


def _str(raw):
    return raw.decode("utf-8", "surrogateescape") if raw is not None else ""


class Status(enum.IntEnum):
    """How a call ended: the exit status that the program ends with for it."""
    SUCCESS = 0
    USAGE = 1
    INPUT_ERROR = 3
    NO_MEMORY = 100
    IO_ERROR = 204
    INVALID_FILE = 205
    INTERNAL = 254


def _codes():
    names = {}
    code = 0
    while True:
        name = _lib.pincomp_error_name(code)
        if name is None:
            return names
        names[name.decode()] = code
        code += 1


ErrorCode = enum.IntEnum("ErrorCode", _codes())
ErrorCode.__doc__ = "Which error it is, one code for each message, as the library names them."


class ValueKind(enum.IntEnum):
    """What a value is."""
    NUMBER = 0
    KEYWORD = 1
    DIMENSION = 2
    TEXT = 3
    CODE = 4
    EXPRESSION = 5


class Error(Exception):
    """An error of the library, with its facts as data: `status` (Status),
    `code` (ErrorCode), `message` (bytes, as the program prints it after
    "*** "), `line`, `item_begin`, `item_end`, `declaration`, `offset` (-1
    for none), `notes` (the lines printed before the message) and `causes`
    (the notes as errors of their own)."""

    def __init__(self, result, output=b""):
        self.status = Status(_lib.pincomp_result_status(result))
        self.code = ErrorCode(_lib.pincomp_result_code(result))
        self.message = ctypes.string_at(_lib.pincomp_result_message(result),
                                        _lib.pincomp_result_message_size(result))
        self.line = _lib.pincomp_result_line(result)
        self.item_begin = _lib.pincomp_result_item_begin(result)
        self.item_end = _lib.pincomp_result_item_end(result)
        self.declaration = _str(_lib.pincomp_result_declaration(result))
        self.offset = _lib.pincomp_result_offset(result)
        count = _lib.pincomp_result_note_count(result)
        self.notes = [_lib.pincomp_result_note(result, i) for i in range(count)]
        self.causes = [Error(_lib.pincomp_result_cause(result, i))
                       for i in range(_lib.pincomp_result_cause_count(result))]
        self.output = output  # what was written before the error
        super().__init__(self.message.decode("latin-1"))


def _call(result, take=None):
    """The output of `result` (or what `take` reads from it), freed; raises
    its error."""
    if not result:
        raise MemoryError("pincomp: out of memory")
    try:
        output = ctypes.string_at(_lib.pincomp_result_bytes(result), _lib.pincomp_result_size(result))
        if _lib.pincomp_result_status(result) != 0:
            raise Error(result, output)
        return take(result) if take else output
    finally:
        _lib.pincomp_result_free(result)


class Value:
    """One value of a parameter file: `field` ("RESOLUTION[2]"),
    `declaration`, `kind` (ValueKind), `number`, `text` (as command d writes
    it), `bytes` (what the file holds) and `offset` (of its field)."""

    __slots__ = ("field", "declaration", "kind", "number", "text", "bytes", "offset")

    def __init__(self, handle):
        self.field = _str(_lib.pincomp_value_field(handle))
        self.declaration = _str(_lib.pincomp_value_declaration(handle))
        self.kind = ValueKind(_lib.pincomp_value_kind(handle))
        self.number = _lib.pincomp_value_number(handle)
        self.text = _text(_lib.pincomp_value_text, handle)
        self.bytes = _text(_lib.pincomp_value_bytes, handle)
        self.offset = _lib.pincomp_value_offset(handle)

    def __repr__(self):
        return "Value(%s=%r)" % (self.field, self.text)


class Entry:
    """One pool entry: `offset` (from the pool's start), `bytes`, and the
    `fields` that refer to it."""

    __slots__ = ("offset", "bytes", "fields")

    def __init__(self, handle):
        self.offset = _lib.pincomp_entry_offset(handle)
        self.bytes = _text(_lib.pincomp_entry_bytes, handle)
        count = _lib.pincomp_entry_field_count(handle)
        self.fields = [_str(_lib.pincomp_entry_field(handle, i)) for i in range(count)]

    def __repr__(self):
        return "Entry(%d, %r)" % (self.offset, self.fields)


def _values(result):
    count = _lib.pincomp_result_value_count(result)
    return [Value(_lib.pincomp_result_value(result, i)) for i in range(count)]


def _entries(result):
    count = _lib.pincomp_result_entry_count(result)
    return [Entry(_lib.pincomp_result_entry(result, i)) for i in range(count)]


class ParamFile:
    """A parameter file in memory, of the current version (3) or the old
    one (1). `compile`, `read` and `ParamFile.new` make one."""

    def __init__(self, handle=None):
        self._handle = handle if handle is not None else _lib.pincomp_file_new()
        if not self._handle:
            raise MemoryError("pincomp: out of memory")

    def __del__(self):
        handle = getattr(self, "_handle", None)
        if handle:
            _lib.pincomp_file_free(handle)
            self._handle = None

    @classmethod
    def new(cls, type):
        """An empty file for the TYPE `type` ("DOT", "BITMAP", "DOT_HORZ"),
        to be filled with `set`; `write` refuses it with command c's notes
        of the declarations it lacks until every one is set."""
        made = cls()
        _call(_lib.pincomp_file_make(made._handle, _bytes(type)))
        return made

    def copy(self):
        return ParamFile(_lib.pincomp_file_copy(self._handle))

    @property
    def version(self):
        return _lib.pincomp_file_version(self._handle)

    @property
    def incomplete(self):
        """True while a file made by `new` lacks a required declaration."""
        return _lib.pincomp_file_incomplete(self._handle) != 0

    def convert(self, version):
        """Converts the file into the layout of `version` (3 or 1)."""
        _call(_lib.pincomp_file_convert(self._handle, version))
        return self

    def write(self):
        """The bytes of the parameter file."""
        return _call(_lib.pincomp_file_write(self._handle))

    def decompile(self, input="-", output="-"):
        """The description that command d writes for the file."""
        return _call(_lib.pincomp_file_decompile(self._handle, _bytes(input), _bytes(output)))

    def get(self, name):
        """The value `name` ("RESOLUTION[2]", "INIT1", or a Field)."""
        if isinstance(name, Field):
            return _call(_lib.pincomp_file_get_field(self._handle, int(name)), _values)[0]
        return _call(_lib.pincomp_file_get(self._handle, _bytes(name)), _values)[0]

    def fields(self):
        """Every value that command d writes, in its order."""
        return _call(_lib.pincomp_file_fields(self._handle), _values)

    def entries(self):
        """Every pool entry that those values refer to, by offset."""
        return _call(_lib.pincomp_file_entries(self._handle), _entries)

    def set(self, name, value):
        """Sets the value `name` (or a whole declaration by its name) to
        `value`, as a description writes it after "NAME=": checked as
        command c checks it, and the file then what c compiles from its
        edited description."""
        raw = _bytes(value)
        if isinstance(name, Field):
            _call(_lib.pincomp_file_set_field(self._handle, int(name), raw, len(raw)))
        else:
            _call(_lib.pincomp_file_set(self._handle, _bytes(name), raw, len(raw)))
        return self

    def __getitem__(self, name):
        return self.get(name)

    def __setitem__(self, name, value):
        self.set(name, value)


Field = enum.IntEnum("Field", {
    "TYPE": 12, "RESOLUTION_1": 14, "RESOLUTION_2": 16, "COLUMNS": 18, "ONE_LINE_FEED": 20,
    "BLANK_WIDTH": 22, "METHOD_1": 24, "METHOD_2": 26, "MAX_WIDTH_1": 28, "MAX_WIDTH_2": 30,
    "PINS_1": 32, "PINS_2": 34, "MAX_LF": 36, "FF_METHOD": 38, "S_OPTION": 40,
    "COMPRESS": 42, "BITS_1": 44, "BITS_2": 46, "FIRST_BYTE_1": 48, "FIRST_BYTE_2": 50,
    "CHECKSUM_1": 52, "CHECKSUM_2": 54, "CHECKSUM_3": 56, "ALIGN_WIDTH": 58, "VMU": 60,
    "CHECKSUM_4": 76, "COMMENT": 92, "ENV_NAME": 96, "LOG_NAME": 100, "FONT_PATH": 104,
    "PAGE_WIDTH": 108, "PAGE_HEIGHT": 112, "FORM_LENGTH": 116, "INIT1": 120, "INIT2": 124,
    "EXIT": 128, "GRAPH_MODE": 132, "GRAPH_END": 136, "LINE_FEED": 140, "POS_X": 144,
    "FORM_FEED": 148, "VF_PATH": 152, "CHECKSUM_5": 156, "EXTENSION": 160, "HEADER": 164,
    "TRAILER": 168, "ROW_BEGIN": 172, "ROW_END": 176, "DOUBLE_SIDED_LONG": 180,
    "DOUBLE_SIDED_SHORT": 184, "POS_Y": 188,
})
Field.__doc__ = ("Every value as a named constant: the declaration's name, with the value's "
                 "number where it has several (RESOLUTION_2 for RESOLUTION[2]).")


def version():
    """The version of the library ("1.2d")."""
    return _lib.pincomp_version().decode()


def compile(text, name="-", locale="C"):
    """Compiles the description `text` (command c) into a ParamFile;
    ENV_NAME is upper-cased through `locale` ("" for the user's)."""
    raw = _bytes(text)
    made = ParamFile()
    _call(_lib.pincomp_file_compile(made._handle, raw, len(raw), _bytes(name), _bytes(locale)))
    return made


def read(data, name="-"):
    """Reads the bytes of a parameter file of either version."""
    raw = _bytes(data)
    made = ParamFile()
    _call(_lib.pincomp_file_read(made._handle, raw, len(raw), _bytes(name)))
    return made


def dump(data, name="-"):
    """The byte list of `data` (command a)."""
    raw = _bytes(data)
    return _call(_lib.pincomp_dump(raw, len(raw), _bytes(name)))


def undump(text, name="-", output="-"):
    """The bytes of the byte list `text` (command b)."""
    raw = _bytes(text)
    return _call(_lib.pincomp_undump(raw, len(raw), _bytes(name), _bytes(output)))


def round_trip(lines, old=False):
    """The printed lines of command T (-o with `old`) for `lines`."""
    raw = _bytes(lines)
    return _call(_lib.pincomp_round_trip(raw, len(raw), 1 if old else 0))


def inspect(data, name="-"):
    """pincomp --inspect --json for the bytes `data`, as a dict; its
    "status" and "message" are command d's verdict for the file."""
    raw = _bytes(data)
    result = _lib.pincomp_inspect(raw, len(raw), _bytes(name))
    if not result:
        raise MemoryError("pincomp: out of memory")
    try:
        output = ctypes.string_at(_lib.pincomp_result_bytes(result), _lib.pincomp_result_size(result))
    finally:
        _lib.pincomp_result_free(result)
    return json.loads(output.decode("utf-8"))


def compare(a, b, name_a="a", name_b="b"):
    """pincomp --diff --json for the bytes `a` and `b`, as a dict; command
    d's error for the first file that it refuses is raised."""
    raw_a = _bytes(a)
    raw_b = _bytes(b)
    output = _call(_lib.pincomp_compare(raw_a, len(raw_a), raw_b, len(raw_b), _bytes(name_a),
                                        _bytes(name_b)))
    return json.loads(output.decode("utf-8"))


def words():
    """Every word of the language: (kind number, word, kind of a
    declaration's first value or None)."""
    found = []
    for line in _call(_lib.pincomp_words()).decode("latin-1").splitlines():
        parts = line.split("\t")
        found.append((int(parts[0]), parts[1], parts[2] if len(parts) > 2 else None))
    return found
