#!/usr/bin/env python3
"""Checks that every catalogue in po/ translates every text the game shows.

The texts are the string literals in src/ and tools/assetgen/ (which draws the translated caption
pictures) written as Tr("...") or N_("...") (gettext's msgids).
For each po/<lang>.po, a text with no entry (or an empty or fuzzy one) is reported with the source
file and line that shows it; the game would show it in English. Entries no source uses any more are
listed as a note, not a fault.

Usage: check_catalogues.py [REPO_DIR]   (default: the repository this tool is in). Exit 1 on a fault.
"""
import os
import re
import sys

TEXT = re.compile(r'\b(?:Tr|N_)\(\s*"((?:[^"\\]|\\.)*)"\s*\)')


def unescape(s):
    return bytes(s, "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def po_entries(path):
    """msgid -> translated?, for the entries of a .po file (fuzzy ones count as not translated)."""
    entries, fuzzy, field, parts = {}, False, None, {}

    def flush():
        nonlocal parts, fuzzy
        if "msgid" in parts and "msgctxt" not in parts:
            entries[parts["msgid"]] = bool(parts.get("msgstr", "")) and not fuzzy
        parts, fuzzy = {}, False

    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line:
                flush()
                field = None
            elif line.startswith("#,") and "fuzzy" in line:
                fuzzy = True
            elif line.startswith("#"):
                continue
            elif line.startswith('"') and field:
                parts[field] += unescape(line[1:-1])
            else:
                m = re.match(r'(msgctxt|msgid|msgstr(?:\[0\])?)\s+"(.*)"$', line)
                if not m:
                    continue
                if m.group(1) == "msgid" and "msgid" in parts:
                    flush()
                field = m.group(1).replace("[0]", "")
                parts[field] = unescape(m.group(2))
    flush()
    return entries


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..")
    used = {}
    for root, _, files in [w for top in ("src", "tools/assetgen") for w in os.walk(os.path.join(repo, top))]:
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    for m in TEXT.finditer(line):
                        text = unescape(m.group(1))
                        if text:
                            used.setdefault(text, f"{os.path.relpath(path, repo)}:{number}")
    faults = 0
    po_dir = os.path.join(repo, "po")
    for name in sorted(os.listdir(po_dir)):
        if not name.endswith(".po"):
            continue
        entries = po_entries(os.path.join(po_dir, name))
        for text, where in sorted(used.items(), key=lambda kv: kv[1]):
            if not entries.get(text, False):
                print(f"po/{name}: no translation of \"{text}\" ({where})", file=sys.stderr)
                faults += 1
        unused = sorted(t for t in entries if t and t not in used)
        if unused:
            print(f"po/{name}: note: {len(unused)} entries no source shows: " + ", ".join(f'"{t}"' for t in unused))
    print(f"{len(used)} texts in src/ and tools/assetgen/")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
