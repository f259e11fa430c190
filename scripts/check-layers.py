#!/usr/bin/env python3
"""Fails on an include that runs up a layer or past what the library's CMakeLists declares.

The subsystem libraries stand in layers: platform at the bottom, then core, then the shell,
then the subsystems over the shell. A file may include the headers of its own library and of
the libraries its layer lies on (LAYERS below), and only of those its folder's omk_library()
names; a header only of those it names PUBLIC (or that come with them), since whoever includes
the header needs them too. Includes are resolved as the compiler does: beside the including
file first, then from the root folder of each library.
"""
import os
import re
import sys

# What each library may include besides itself. Commercial documents post into the ledger; the
# journal utility opens the ledger's books, the report windows and the commercial lists.
LAYERS = {
    "platform": set(),
    "core": {"platform"},
    "shell": {"platform", "core"},
    "ledger": {"platform", "core", "shell"},
    "integration": {"platform", "core", "shell"},
    "reports": {"platform", "core", "shell"},
    "commercial": {"platform", "core", "shell", "ledger"},
    "journal_utility": {"platform", "core", "shell", "ledger", "reports", "commercial"},
}

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include\s*[<"]([^">]+)[">]', re.M)
CALL = re.compile(r"omk_library\(\s*(\w+)([^)]*)\)", re.S)


def declared(root, lib):
    """The PUBLIC and PRIVATE libraries of the folder's omk_library() call."""
    with open(os.path.join(root, lib, "CMakeLists.txt"), encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    match = CALL.search(text)
    if not match or match.group(1) != lib:
        sys.exit(f"{lib}/CMakeLists.txt: no omk_library({lib} ...)")
    deps = {"PUBLIC": set(), "PRIVATE": set()}
    scope = None
    for word in match.group(2).split():
        if word in deps:
            scope = deps[word]
        elif scope is None:
            sys.exit(f"{lib}/CMakeLists.txt: {word} before PUBLIC or PRIVATE")
        elif word in LAYERS:
            scope.add(word)
    return deps


def owner(root, path, name):
    """The library whose file `name`, included from `path`, is; None for any other header."""
    here = os.path.join(os.path.dirname(path), name)
    if os.path.isfile(here):
        return os.path.relpath(here, root).split(os.sep)[0]
    for lib in LAYERS:
        if os.path.isfile(os.path.join(root, lib, name)):
            return lib
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    deps = {lib: declared(root, lib) for lib in LAYERS}
    # What comes with a PUBLIC library: its own PUBLIC ones, and theirs.
    public = {}
    for lib in LAYERS:
        seen, todo = set(), list(deps[lib]["PUBLIC"])
        while todo:
            dep = todo.pop()
            if dep not in seen:
                seen.add(dep)
                todo.extend(deps[dep]["PUBLIC"])
        public[lib] = seen
    faults = []
    for lib in LAYERS:
        for dep in sorted((deps[lib]["PUBLIC"] | deps[lib]["PRIVATE"]) - LAYERS[lib]):
            faults.append(f"{lib}/CMakeLists.txt: {lib} may not depend on {dep}")
        for folder, _, files in os.walk(os.path.join(root, lib)):
            for file in sorted(files):
                if not file.endswith((".h", ".cpp", ".c")):
                    continue
                path = os.path.join(folder, file)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for match in INCLUDE.finditer(text):
                    dep = owner(root, path, match.group(1))
                    if dep is None or dep == lib:
                        continue
                    line = text.count("\n", 0, match.start()) + 1
                    where = f"{os.path.relpath(path, root)}:{line}: {match.group(1)}"
                    if dep not in LAYERS[lib]:
                        faults.append(f"{where}: {lib} may not include {dep}")
                    elif dep not in deps[lib]["PUBLIC"] | deps[lib]["PRIVATE"]:
                        faults.append(f"{where}: {dep} is not in {lib}'s omk_library()")
                    elif file.endswith(".h") and dep not in public[lib]:
                        faults.append(f"{where}: a header needs {dep} PUBLIC in {lib}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
