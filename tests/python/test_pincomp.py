"""The Python module against the program's own answers: every value of the
shipped examples as --inspect shows it, edits written as compiling the
edited description writes them, files built in code, errors as data, and
damaged files through every accessor."""

import os
import pathlib
import random
import subprocess
import sys
import tempfile
import unittest

import pincomp

SOURCE = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = sorted((SOURCE / "examples").glob("*.txt"))


def lines_of(text):
    """The declarations of a description: (name, value) in order, each
    value with the lines that it goes on in."""
    found = []
    for line in text.decode("latin-1").replace("\r\n", "\n").split("\n"):
        stripped = line.strip()
        if found and found[-1][2]:
            found[-1] = (found[-1][0], found[-1][1] + "\n" + line, stripped.endswith(" \\"))
            continue
        if not stripped or stripped[0] in "*%":
            continue
        name, _, value = line.partition("=")
        value = value.lstrip(" \t")
        found.append((name.strip().upper(), value, value.endswith(" \\") or value == "\\"))
    return [(name, value) for name, value, _ in found]


def dot_get(example, field):
    return pincomp.compile(example.read_bytes()).get(field)


class ModuleTest(unittest.TestCase):
    def test_every_value_is_what_inspect_shows(self):
        for example in EXAMPLES:
            dot = pincomp.compile(example.read_bytes(), example.name)
            shown = {f["name"]: f for f in pincomp.inspect(dot.write())["fields"] if f["read"]}
            values = dot.fields()
            self.assertTrue(values)
            for value in values:
                self.assertEqual(value.text.decode("latin-1"), shown[value.field]["value"])
                self.assertEqual(value.offset, shown[value.field]["offset"])
                self.assertEqual(dot[value.field].bytes, value.bytes)
            self.assertEqual(dot.get(pincomp.Field.TYPE).kind, pincomp.ValueKind.KEYWORD)

    def test_each_field_constant_is_the_offset_of_its_field(self):
        seen = set()
        for example in EXAMPLES:
            for value in pincomp.compile(example.read_bytes()).fields():
                name = value.field.replace("[", "_").replace("]", "")
                self.assertEqual(int(pincomp.Field[name]), value.offset, name)
                self.assertEqual(dot_get(example, pincomp.Field[name]).field, value.field)
                seen.add(name)
        self.assertGreater(len(seen), 40)

    def test_an_edit_is_written_as_c_compiles_the_edited_description(self):
        rng = random.Random(35)
        candidates = ["1", "8", "255", "12", "ESC '@", "CR LF", "FOO", "0", "LF", "9in", "x y"]
        applied = 0
        for round in range(60):
            example = EXAMPLES[round % len(EXAMPLES)]
            dot = pincomp.compile(example.read_bytes())
            value = rng.choice([v for v in dot.fields() if "[" not in v.field])
            new = rng.choice(candidates)
            text = dot.decompile()
            edited = []
            for name, old in lines_of(text):
                edited.append("%s=%s" % (name, new if name == value.declaration else old))
            try:
                expected = pincomp.compile("\n".join(edited) + "\n").write()
            except pincomp.Error as error:
                with self.assertRaises(pincomp.Error) as raised:
                    dot.set(value.field, new)
                self.assertEqual(raised.exception.status, error.status)
                continue
            dot.set(value.field, new)
            self.assertEqual(dot.write(), expected, "%s=%s" % (value.field, new))
            applied += 1
        self.assertGreater(applied, 10)

    def test_a_file_built_in_code_is_its_compiled_description(self):
        for example in EXAMPLES:
            declared = lines_of(example.read_bytes())
            type_value = dict(declared)["TYPE"]
            rest = [(n, v) for n, v in declared if n != "TYPE"]
            built = pincomp.ParamFile.new(type_value)
            with self.assertRaises(pincomp.Error) as raised:
                built.write()
            self.assertEqual(raised.exception.code, pincomp.ErrorCode.DECLARATIONS_NOT_AS_TYPE)
            self.assertIn(b"Missing declaration: ", raised.exception.notes[0])
            for name, value in rest:
                built[name] = value
            self.assertFalse(built.incomplete)
            description = "TYPE=%s\n" % type_value + "".join("%s=%s\n" % p for p in rest)
            self.assertEqual(built.write(), pincomp.compile(description).write())

    def test_an_error_is_data(self):
        with self.assertRaises(pincomp.Error) as raised:
            pincomp.compile("TYPE=DOT\nINIT1=ESC FOO\n")
        error = raised.exception
        self.assertEqual(error.status, pincomp.Status.INPUT_ERROR)
        self.assertEqual(error.code, pincomp.ErrorCode.UNKNOWN_COMMAND)
        self.assertEqual(error.message, b"Unknown command (FOO) in line 2")
        self.assertEqual((error.line, error.item_begin, error.item_end), (2, 10, 13))
        self.assertEqual(error.declaration, "INIT1")
        dot = pincomp.compile((SOURCE / "examples" / "dot9.txt").read_bytes())
        with self.assertRaises(pincomp.Error) as raised:
            dot.get("NO_SUCH")
        self.assertEqual(raised.exception.code, pincomp.ErrorCode.UNKNOWN_DECLARATION)
        with self.assertRaises(pincomp.Error) as raised:
            dot.get("EXTENSION")
        self.assertEqual(raised.exception.message, b"Forbidden declaration: EXTENSION")

    def test_conversions_byte_lists_and_comparisons(self):
        dot = pincomp.compile((SOURCE / "examples" / "dot24.txt").read_bytes())
        current = dot.write()
        old = dot.copy().convert(pincomp.OLD_DOT_VERSION)
        self.assertEqual(old.version, pincomp.OLD_DOT_VERSION)
        self.assertEqual(dot.version, pincomp.CURRENT_DOT_VERSION)
        self.assertEqual(pincomp.undump(pincomp.dump(current)), current)
        # The old layout has no VMU: its files read as 0.
        differences = pincomp.compare(current, old.write())["differences"]
        self.assertEqual([d["field"] for d in differences], ["VMU"])
        self.assertEqual(pincomp.read(old.write()).version, pincomp.OLD_DOT_VERSION)
        self.assertTrue(pincomp.round_trip("ESC '@\n").startswith(b"ESC '@"))
        self.assertRegex(pincomp.version(), r"^\d+\.\d+[a-z]$")

    def test_a_damaged_file_raises_and_never_crashes(self):
        rng = random.Random(3535)
        data = pincomp.compile((SOURCE / "examples" / "dot9.txt").read_bytes()).write()
        refused = 0
        for _ in range(300):
            damaged = bytearray(data)
            for _ in range(3):
                damaged[rng.randrange(len(damaged))] = rng.randrange(256)
            try:
                dot = pincomp.read(bytes(damaged))
            except pincomp.Error:
                continue
            for access in (dot.fields, dot.entries, dot.decompile,
                           lambda: dot.get("INIT1"), lambda: dot.set("COLUMNS", "100")):
                try:
                    access()
                except pincomp.Error as error:
                    refused += 1
                    self.assertIn(error.status, set(pincomp.Status))
        self.assertGreater(refused, 0)

    def test_the_guides_script_raises_a_value_in_every_file_of_a_folder(self):
        script = SOURCE / "python" / "raise_value.py"
        guide = (SOURCE / "docs" / "library.md").read_text()
        self.assertTrue(script.read_text() in guide, "docs/library.md shows raise_value.py")
        with tempfile.TemporaryDirectory() as scratch:
            # A copy of the script, which imports the module on the path
            # (not the one beside the script in the source tree).
            copy = pathlib.Path(scratch, script.name)
            copy.write_text(script.read_text())
            folder = pathlib.Path(scratch, "printers")
            folder.mkdir()
            for example in EXAMPLES:
                dot = pincomp.compile(example.read_bytes())
                pathlib.Path(folder, example.stem + ".dot").write_bytes(dot.write())
            run = subprocess.run([sys.executable, str(copy), str(folder), "BLANK_WIDTH", "2"],
                                 capture_output=True, text=True, env=os.environ)
            for example in EXAMPLES:
                dot = pincomp.compile(example.read_bytes())
                written = pincomp.read(pathlib.Path(folder, example.stem + ".dot").read_bytes())
                try:
                    before = dot.get("BLANK_WIDTH").number
                except pincomp.Error:
                    self.assertIn(example.stem, run.stderr)
                    continue
                self.assertEqual(written.get("BLANK_WIDTH").number, before + 2, run.stderr)


if __name__ == "__main__":
    unittest.main()
