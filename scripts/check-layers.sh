#!/usr/bin/env bash
# Checks the house's includes against the layer table of docs/architecture.md: no file includes a
# header of a layer its row does not allow, no units (a header and its source of one stem)
# include each other in a circle, and every header has a source of its name or is listed as
# header-only there. Prints one line per fault and exits 1, or a one-line summary and exits 0.
# Usage: check-layers.sh [TREE] (default: the tree this script is in).
set -euo pipefail
tree=${1:-"$(dirname "$0")/.."}
exec python3 - "$tree" <<'PYTHON'
import os
import re
import sys
from collections import deque

tree = sys.argv[1]
DOC = "docs/architecture.md"
# What a machine may read in a table cell: a folder or a header written as code.
CODE = re.compile(r"^`([^`]+)`$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
faults = []  # (file, line, text), sorted by file and line before they are printed


def fault(path, line, text):
    faults.append((path, line, f"{path}: {text}"))


def doc_fault(text):
    faults.append((DOC, 0, f"{DOC}: {text}"))


def cells(line):
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def tables(lines):
    """Yields each table of the page as its header's cells and the cells of each row."""
    i = 0
    while i < len(lines):
        if lines[i].startswith("|") and i + 1 < len(lines) and lines[i + 1].startswith("|---"):
            j = i + 2
            while j < len(lines) and lines[j].startswith("|"):
                j += 1
            yield cells(lines[i]), [cells(line) for line in lines[i + 2:j]]
            i = j
        else:
            i += 1


try:
    with open(os.path.join(tree, DOC), encoding="utf-8") as page:
        doc_lines = page.read().splitlines()
except OSError as error:
    print(f"{DOC}: cannot be read: {error.strerror}")
    sys.exit(1)

# The product's folders ("| Folder | May include |") and the folders outside it
# ("| Outside the product | May include |"), each with the items of its "May include" cell.
product = {}
outside = {}
header_only = set()
for header, rows in tables(doc_lines):
    if header[:2] in (["Folder", "May include"], ["Outside the product", "May include"]):
        table = product if header[0] == "Folder" else outside
        for row in rows:
            folder = CODE.match(row[0])
            if not folder or not folder.group(1).endswith("/"):
                doc_fault(f"the layer table's row {row[0]} does not name one folder")
                continue
            items = [item.strip() for item in row[1].split(",")] if len(row) > 1 else []
            table[folder.group(1)] = items
    elif header[0] == "Header without a source of its name":
        for row in rows:
            listed = CODE.match(row[0])
            if not listed:
                doc_fault(f"the header-only list's row {row[0]} does not name one header")
                continue
            header_only.add(listed.group(1))
if not product:
    print(f"{DOC}: has no layer table (a table headed | Folder | May include |)")
    sys.exit(1)

TEMPLATE = "tests/<layer>/"


def product_layer(path):
    """The product's folder that holds the path: the longest one that starts it, so that
    framework/qt/ is a layer of its own and workbench/plot/ is part of workbench/."""
    found = [folder for folder in product if path.startswith(folder)]
    return max(found, key=len) if found else None


def layer_of(path):
    """The row whose folder holds the path, or None; tests/<layer>/ holds the tests of a layer
    of the product."""
    found = [folder for folder in outside if folder != TEMPLATE and path.startswith(folder)]
    if found:
        return max(found, key=len)
    if path.startswith("tests/") and TEMPLATE in outside:
        inner = product_layer(path[len("tests/"):])
        if inner:
            return "tests/" + inner
    return product_layer(path)


def allowed(layer):
    """The folders that a file of the layer may include, read from its row."""
    inner = None
    if layer in product:
        items = product[layer]
    elif layer in outside:
        items = outside[layer]
    else:
        items = outside[TEMPLATE]
        inner = layer[len("tests/"):]
    folders = set()
    for item in items:
        code = CODE.match(item)
        if item == "everything":
            folders.update(product)
        elif inner and item == "what `<layer>/` may include":
            folders.update(allowed(inner))
        elif code and code.group(1).endswith("/"):
            folder = code.group(1)
            folders.add(folder.replace("<layer>/", inner) if inner else folder)
        else:
            doc_fault(f"the layer table's row `{layer}` cannot say what {item!r} is")
    return folders


# Every header and source of the folders that the table names.
roots = sorted({folder.split("/")[0] for folder in list(product) + list(outside)})
files = []
for top in roots:
    for folder, subfolders, names in os.walk(os.path.join(tree, top)):
        subfolders[:] = sorted(name for name in subfolders if not name.startswith("."))
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                files.append(os.path.relpath(os.path.join(folder, name), tree).replace(os.sep, "/"))
present = set(files)


def unit(path):
    return path.rsplit(".", 1)[0]


allowed_by_layer = {}
edges = {}  # unit -> {included unit: [(file, line, include)]}
includes = 0
for path in files:
    layer = layer_of(path)
    if layer is None:
        fault(path, 0, f"is in no layer of the table in {DOC}")
        continue
    if layer not in allowed_by_layer:
        allowed_by_layer[layer] = allowed(layer)
    with open(os.path.join(tree, path), encoding="utf-8", errors="replace") as source:
        for number, text in enumerate(source, 1):
            match = INCLUDE.match(text)
            if not match:
                continue
            name = match.group(1)
            # A name without a folder is the house's only when it lies beside the file; any other
            # (a generated header such as contour_version.h) belongs to no layer.
            target = name if "/" in name else os.path.dirname(path) + "/" + name
            target_layer = layer_of(target) if "/" in name or target in present else None
            if target_layer is None:
                continue
            includes += 1
            if target_layer not in allowed_by_layer[layer]:
                fault(path, number, f'includes "{name}": {layer} may not include {target_layer}')
            if target in present and unit(target) != unit(path):
                edges.setdefault(unit(path), {}).setdefault(unit(target), []).append(
                    (path, number, name))

# Circles: the strongly connected groups of units (Tarjan's walk), each told as its shortest
# circles through units not yet named, closed by the include back to the first unit.
index = {}
low = {}
stack = []
on_stack = set()
groups = []
counter = 0
for start in sorted(edges):
    if start in index:
        continue
    work = [(start, iter(sorted(edges.get(start, {}))))]
    index[start] = low[start] = counter
    counter += 1
    stack.append(start)
    on_stack.add(start)
    while work:
        node, successors = work[-1]
        advanced = False
        for successor in successors:
            if successor not in index:
                index[successor] = low[successor] = counter
                counter += 1
                stack.append(successor)
                on_stack.add(successor)
                work.append((successor, iter(sorted(edges.get(successor, {})))))
                advanced = True
                break
            if successor in on_stack:
                low[node] = min(low[node], index[successor])
        if advanced:
            continue
        work.pop()
        if work:
            low[work[-1][0]] = min(low[work[-1][0]], low[node])
        if low[node] == index[node]:
            group = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.add(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(group)

for group in groups:
    named = set()
    for start in sorted(group):
        if start in named:
            continue
        # The shortest way from start back to itself inside the group.
        before = {start: None}
        queue = deque([start])
        last = None
        while queue and last is None:
            node = queue.popleft()
            for successor in sorted(edges.get(node, {})):
                if successor == start:
                    last = node
                    break
                if successor in group and successor not in before:
                    before[successor] = node
                    queue.append(successor)
        circle = []
        node = last
        while node is not None:
            circle.append(node)
            node = before[node]
        circle.reverse()
        named.update(circle)
        path, number, name = min(edges[last][start])
        shown = " -> ".join(circle + [start])
        fault(path, number, f'includes "{name}": closes the circle {shown}')

# Lone headers, and a list of header-only headers that says what the tree does not.
for path in files:
    if path.endswith(".h") and unit(path) + ".cpp" not in present and path not in header_only:
        fault(path, 0, f"has no source {unit(path)}.cpp and is not listed as header-only in {DOC}")
for path in sorted(header_only):
    # A listed header is missing only where its folder is there, so that a part of the tree can be
    # checked on its own.
    if path not in present and os.path.isdir(os.path.join(tree, os.path.dirname(path))):
        doc_fault(f"lists {path} as header-only, but there is no such file")
    elif unit(path) + ".cpp" in present:
        doc_fault(f"lists {path} as header-only, but it has its source {unit(path)}.cpp")

shown = set()
for _, _, text in sorted(faults):
    if text not in shown:
        shown.add(text)
        print(text)
if faults:
    sys.exit(1)
print(f"layers: {len(files)} files, {includes} includes of the house's headers: none above its "
      "layer, no circle, no lone header")
PYTHON
