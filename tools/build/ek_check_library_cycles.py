#!/usr/bin/env python3
"""Fails when the link graph of the build holds a cycle, and names it.

  ek_check_library_cycles.py --dot <graph.dot>
  ek_check_library_cycles.py --configure <source dir> <scratch build dir> [--cmake <cmake>]

The graph is the one `cmake --graphviz` writes; --configure makes it by
configuring the source tree into the scratch folder. Every edge counts,
whatever its style: a library that reaches itself through the libraries it
links is a cycle. Executables and custom targets are left out: nothing links
them, and cmake draws some of them depending on themselves. Exit status 0 without cycles, 1 with one or more (each
printed as "library cycle: a -> b -> a"), 2 on a graph that cannot be read.
"""
import argparse
import os
import re
import subprocess
import sys

NODE = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"((?:[^"\\]|\\.)*)",\s*shape\s*=\s*(\w+)')
EDGE = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')
# One graph file, without the per-target files cmake writes by default.
# The shapes cmake gives static, shared, module, interface and object libraries.
LIBRARY_SHAPES = {"octagon", "doubleoctagon", "tripleoctagon", "pentagon", "hexagon"}
OPTIONS = "set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n"


def read_graph(path):
    names, edges = {}, {}
    with open(path, encoding="utf-8") as dot:
        for line in dot:
            node = NODE.match(line)
            if node:
                if node.group(3) in LIBRARY_SHAPES:
                    names[node.group(1)] = node.group(2)
                continue
            edge = EDGE.match(line)
            if edge:
                edges.setdefault(edge.group(1), set()).add(edge.group(2))
    if not names:
        raise ValueError(f"{path}: no libraries in the graph")
    return {names[a]: sorted(names[b] for b in bs if b in names) for a, bs in edges.items() if a in names}


def strongly_connected(graph):
    """Tarjan's components, iteratively (the graph has hundreds of nodes)."""
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    counter = 0
    for root in sorted(set(graph) | {n for ns in graph.values() for n in ns}):
        if root in index:
            continue
        work = [(root, iter(graph.get(root, ())))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, successors = work[-1]
            advanced = False
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(graph.get(nxt, ()))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                components.append(sorted(component))
    return components


def cycle_through(graph, component):
    """A shortest cycle from the component's first member back to itself."""
    members = set(component)
    start = component[0]
    previous = {}
    queue = [start]
    for node in queue:
        for nxt in graph.get(node, ()):
            if nxt == start:
                path = [node]
                while path[-1] != start:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if nxt in members and nxt not in previous:
                previous[nxt] = node
                queue.append(nxt)
    raise AssertionError("a strongly connected component always holds a cycle")


def cycles(graph):
    found = []
    for component in strongly_connected(graph):
        if len(component) > 1 or component[0] in graph.get(component[0], ()):
            found.append(cycle_through(graph, component))
    return found


def configure(source, scratch, cmake):
    os.makedirs(scratch, exist_ok=True)
    with open(os.path.join(scratch, "CMakeGraphVizOptions.cmake"), "w", encoding="utf-8") as options:
        options.write(OPTIONS)
    dot = os.path.join(scratch, "libraries.dot")
    result = subprocess.run([cmake, "-S", source, "-B", scratch, "-G", "Ninja", f"--graphviz={dot}"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stdout)
        raise ValueError(f"configuring {source} failed")
    return dot


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--dot", help="a graph written by cmake --graphviz")
    group.add_argument("--configure", nargs=2, metavar=("SOURCE", "SCRATCH"))
    parser.add_argument("--cmake", default="cmake")
    args = parser.parse_args()
    try:
        dot = args.dot or configure(*args.configure, args.cmake)
        graph = read_graph(dot)
    except (OSError, ValueError) as error:
        print(f"error: {error}", file=sys.stderr)
        return 2
    found = cycles(graph)
    for cycle in found:
        print("library cycle: " + " -> ".join(cycle))
    if not found:
        print(f"no library cycle among {len(graph)} linking libraries")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
