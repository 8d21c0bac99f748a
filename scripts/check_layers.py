#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it may not use.

Usage: check_layers.py LAYERS_FILE SOURCE_ROOT

LAYERS_FILE is written by CMakeLists.txt (the one table of the layers), one line a layer:
    name: folder folder ... | layer layer ...
naming the folders whose files make the layer and the layers it links. A file may include
headers of its own layer and of every layer reachable through the links; any other project
header (a layer above, or a sibling) is an error naming the file and the line. The engine's
own header <sqlite3.h> is included only in platform/db: every other folder reaches the engine
through that layer. Files outside every layer's folders (tests, benchmarks) are not checked.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ENGINE_HEADER = re.compile(r'^\s*#\s*include\s*[<"]sqlite3\.h[>"]')
ENGINE_FOLDER = "platform/db"


def read_layers(path):
    layers = {}
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if not line:
            continue
        name, rest = line.split(":", 1)
        dirs, uses = rest.split("|", 1)
        layers[name.strip()] = (dirs.split(), uses.split())
    return layers


def reachable(layers, name):
    seen, todo = set(), [name]
    while todo:
        current = todo.pop()
        if current in seen:
            continue
        seen.add(current)
        todo.extend(u for u in layers[current][1] if u in layers)
    return seen


def main():
    layers = read_layers(sys.argv[1])
    root = sys.argv[2]
    folder_of = {}
    for name, (dirs, _) in layers.items():
        for d in dirs:
            folder_of[d] = name

    def layer_of(relpath):
        return folder_of.get(os.path.dirname(relpath))

    errors = []
    for folder, name in sorted(folder_of.items()):
        allowed = reachable(layers, name)
        full = os.path.join(root, folder)
        for entry in sorted(os.listdir(full)):
            if not entry.endswith((".h", ".cpp")):
                continue
            rel = os.path.join(folder, entry)
            with open(os.path.join(root, rel), encoding="utf-8") as f:
                for number, text in enumerate(f, 1):
                    if folder != ENGINE_FOLDER and ENGINE_HEADER.match(text):
                        errors.append(f"{rel}:{number}: includes sqlite3.h, which only {ENGINE_FOLDER} may "
                                      f"include")
                        continue
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    target = layer_of(m.group(1))
                    if target is None and os.path.exists(os.path.join(root, m.group(1))):
                        errors.append(f"{rel}:{number}: includes {m.group(1)}, which is in no layer")
                    elif target is not None and target not in allowed:
                        errors.append(f"{rel}:{number}: {name} includes {m.group(1)} of {target}, "
                                      f"which it may not use")
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f"{len(errors)} include(s) against the layers (table: CMakeLists.txt)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
