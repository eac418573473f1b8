#!/usr/bin/env python3
"""Cuts the CJK font down to the characters the game can show.

    subset_font.py --font wqy-microhei.ttc --out build/assets/fonts/text.ttf [--list chars.txt] \
                   --code game app engine --content assets/templates assets/scenes assets/config

The characters are: printable ASCII (numbers, formatted values, typed gift codes), every character
of every string literal in the code (comments do not count), and every character of every string
(keys and values) in the content's JSON files. --list writes them out, for whoever wants to see
them. Needs fontTools (Debian's python3-fonttools).
"""
import argparse
import json
import os
import sys

CODE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")


RAW_PREFIXES = ("R", "u8R", "uR", "UR", "LR")


def identifier_before(source, i):
    j = i
    while j > 0 and (source[j - 1].isalnum() or source[j - 1] == "_"):
        j -= 1
    return source[j:i]


def literals(source):
    """The contents of the string literals of a C++ source, skipping comments and characters."""
    out = []
    i, n = 0, len(source)
    while i < n:
        c = source[i]
        if source.startswith("//", i):
            end = source.find("\n", i)
            i = n if end < 0 else end
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif c == '"' and identifier_before(source, i) in RAW_PREFIXES:
            open_paren = source.find("(", i + 1)
            closing = ")" + source[i + 1:open_paren] + '"'
            end = source.find(closing, open_paren + 1)
            end = n if end < 0 else end
            out.append(source[open_paren + 1:end])
            i = end + len(closing)
        elif c == '"':
            j = i + 1
            text = []
            while j < n and source[j] != '"':
                if source[j] == "\\" and j + 1 < n:
                    text.append(source[j:j + 2])
                    j += 2
                else:
                    text.append(source[j])
                    j += 1
            out.append("".join(text))
            i = j + 1
        elif c == "'":
            # A character literal, or a digit separator (1'000): either way nothing to show.
            j = i + 1
            while j < n and source[j] not in "'\n":
                j += 2 if source[j] == "\\" else 1
            i = j + 1
        else:
            i += 1
    return out


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for item in value:
            yield from json_strings(item)
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from json_strings(item)


def files_under(folders, suffixes):
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in sorted(names):
                if name.endswith(suffixes):
                    yield os.path.join(root, name)


def shown_characters(code_folders, content_folders):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in files_under(code_folders, CODE_SUFFIXES):
        with open(path, encoding="utf-8") as f:
            for text in literals(f.read()):
                chars.update(text)
    for path in files_under(content_folders, (".json",)):
        with open(path, encoding="utf-8") as f:
            try:
                document = json.load(f)
            except json.JSONDecodeError as error:
                raise SystemExit("subset_font: %s: %s" % (path, error))
        for text in json_strings(document):
            chars.update(text)
    # Line breaks and tabs are laid out, never drawn.
    return sorted(c for c in chars if c >= " ")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", required=True, help="the full font (a .ttc takes its first face)")
    parser.add_argument("--out", required=True)
    parser.add_argument("--list", help="also write the characters to this file")
    parser.add_argument("--code", nargs="+", default=[])
    parser.add_argument("--content", nargs="+", default=[])
    args = parser.parse_args()

    chars = shown_characters(args.code, args.content)
    from fontTools import subset
    from fontTools.ttLib import TTFont

    options = subset.Options()
    options.name_IDs = ["*"]  # the copyright and licence notices travel with the font
    options.name_languages = ["*"]
    options.notdef_outline = True  # a character it lacks is still drawn, as a box
    options.layout_features = ["*"]
    options.drop_tables += ["FFTM"]  # the font editor's timestamps
    font = TTFont(args.font, fontNumber=0, lazy=True)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(chars))
    subsetter.subset(font)
    missing = [c for c in chars if ord(c) not in font.getBestCmap()]
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    font.save(args.out)
    if args.list:
        with open(args.list, "w", encoding="utf-8") as f:
            f.write("".join(chars) + "\n")
    if missing:
        print("subset_font: the font has no glyph for %s" % " ".join("U+%04X" % ord(c) for c in missing),
              file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
