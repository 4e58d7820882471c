#!/usr/bin/env python3
"""Prints the largest include cycle among the sources under src/: the largest strongly
connected component of the #include graph, where a header and its .cpp are one unit
(a .cpp's includes are its unit's dependencies), with its size and the folders it spans.
With --max N it exits non-zero when that cycle holds more than N units."""
import argparse
import os
import re
import sys

parser = argparse.ArgumentParser(description="Prints the largest include cycle among the sources.")
parser.add_argument("root", nargs="?", help="the source folder (default: src/ of this checkout)")
parser.add_argument("--max", type=int, metavar="N", help="fail when the largest cycle has more than N units")
args = parser.parse_args()
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
root = os.path.normpath(args.root or root)
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)

files = {}
for folder, _, names in os.walk(root):
    for name in names:
        if name.endswith((".h", ".cpp")):
            path = os.path.join(folder, name)
            files[os.path.relpath(path, root)] = path

def unit(rel):
    return os.path.splitext(rel)[0]

edges = {}
for rel, path in files.items():
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    targets = []
    for inc in include.findall(text):
        # Quoted includes resolve beside the file first, then from src/.
        near = os.path.normpath(os.path.join(os.path.dirname(rel), inc))
        for candidate in (near, os.path.normpath(inc)):
            if candidate in files:
                targets.append(unit(candidate))
                break
    edges.setdefault(unit(rel), []).extend(t for t in targets if t != unit(rel))

# Tarjan's algorithm, iterative so deep graphs do not hit the recursion limit.
index, low, on_stack, stack, sccs = {}, {}, set(), [], []
counter = 0
for start in sorted(edges):
    if start in index:
        continue
    work = [(start, 0)]
    while work:
        node, i = work.pop()
        if i == 0:
            index[node] = low[node] = counter
            counter += 1
            stack.append(node)
            on_stack.add(node)
        recurse = False
        for j in range(i, len(edges[node])):
            nxt = edges[node][j]
            if nxt not in index:
                work.append((node, j + 1))
                work.append((nxt, 0))
                recurse = True
                break
            if nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if recurse:
            continue
        if low[node] == index[node]:
            comp = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                comp.append(top)
                if top == node:
                    break
            sccs.append(sorted(comp))
        if work:
            parent = work[-1][0]
            low[parent] = min(low[parent], low[node])

largest = max(sccs, key=len) if sccs else []
folders = sorted({os.path.dirname(f) for f in largest})
print(f"largest include cycle: {len(largest)} units in {len(folders)} folders")
print("folders: " + " ".join(folders))
for f in largest:
    print("  " + f)
if args.max is not None and len(largest) > args.max:
    print(f"the largest include cycle holds {len(largest)} units, more than {args.max}", file=sys.stderr)
    sys.exit(1)
