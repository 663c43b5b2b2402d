#!/usr/bin/env python3
"""The layers' includes run downwards only, and no header includes itself through others.

Usage: include_layers_test.py SOURCE_DIR. Each folder of src/ may include the folders
listed for it and its own; a loop of quoted includes anywhere is an error.
"""
import re
import sys
from pathlib import Path

# What each folder may include besides itself (and the system's headers).
ALLOWED = {
    "core": set(),
    "lang": set(),
    "settings": {"core"},
    "workbook": {"core", "lang"},
    "herd": {"core", "lang", "workbook"},
    "outputs": {"core", "lang", "herd"},
    "outputs/chart": {"core", "lang", "herd", "outputs"},
    "cli": {"core", "lang", "settings", "herd", "outputs", "outputs/chart"},
    "web": {"core", "lang", "herd", "outputs", "outputs/chart"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    return str(Path(path).parent)


def main():
    src = Path(sys.argv[1]) / "src"
    graph, errors = {}, []
    for folder in ALLOWED:
        for file in sorted((src / folder).glob("*.[ch]*")):
            name = str(file.relative_to(src))
            graph[name] = []
            for included in INCLUDE.findall(file.read_text(encoding="utf-8")):
                if "/" not in included:  # beside the file
                    included = f"{folder}/{included}"
                target = folder_of(included)
                if target != folder and target not in ALLOWED[folder]:
                    errors.append(f"{name} includes {included}: {folder} may not include {target}")
                if (src / included).exists():
                    graph[name].append(included)
    # A loop: a header reached again on the path from itself.
    state = {}

    def visit(node, path):
        state[node] = "open"
        for nxt in graph.get(node, []):
            if state.get(nxt) == "open":
                errors.append("a loop of includes: " + " -> ".join(path[path.index(nxt):] + [nxt]))
            elif nxt not in state:
                visit(nxt, path + [nxt])
        state[node] = "done"

    for node in graph:
        if node not in state:
            visit(node, [node])
    for error in errors:
        print(error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
