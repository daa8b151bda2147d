#!/usr/bin/env python3
"""Lists the file-local names that two sources of one batched target define.

Sources compiled in batches share one translation unit, and a target regroups
its batches whenever it gains or loses a source, so any two of its sources
may meet. Two file-local definitions of one name then either fail to compile
or, for functions of other parameters, silently join one overload set. This
scan reads the batch files of a configured build folder and, per target,
prints every name defined at namespace scope with internal linkage (in an
anonymous namespace, `static`, or a namespace-scope constant), every type or
alias defined at namespace scope, and every macro, that more than one of the
target's batched sources defines; and every macro a source leaves defined
that another source of the target names.

    scripts/batch-clashes.py [BUILD_DIR] [--target NAME]...

Exits 1 when it lists anything. It reads declarations with a small tokenizer,
not a compiler: a candidate is a name to look at, not proof of a clash.
"""

import argparse
import collections
import pathlib
import re
import sys

SOURCE_ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)
TOKEN = re.compile(r"[A-Za-z_]\w*|::|->|\.\.\.|\d[\w.']*|\S")
TYPE_KEYWORDS = {"struct", "class", "union", "enum"}
SKIPPED_STATEMENTS = {"static_assert", "extern", "friend", "namespace"}
KEYWORDS = {"enum", "struct", "class", "union", "const", "constexpr", "static", "auto", "int"}


def strip_code(text):
    """Removes comments and the contents of literals; returns (code, macros)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            out.append(" ")
        elif c == "R" and text.startswith('R"', i) and not (i and (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i)
            delimiter = ")" + text[i + 2:open_paren] + '"'
            end = text.find(delimiter, open_paren)
            i = n if end < 0 else end + len(delimiter)
            out.append('""')
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            if c == "'" and i and text[i - 1].isdigit():  # digit separator
                out.append(" ")
                i += 1
                continue
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    code = "".join(out)
    defined, undefined, kept = [], set(), []
    lines = code.replace("\\\n", " ").split("\n")
    for line in lines:
        directive = re.match(r"\s*#\s*(\w+)\s*(\w*)", line)
        if directive:
            if directive.group(1) == "define":
                defined.append(directive.group(2))
            elif directive.group(1) == "undef":
                undefined.add(directive.group(2))
            kept.append("")
        else:
            kept.append(line)
    return "\n".join(kept), defined, [m for m in defined if m not in undefined]


def declared_name(tokens):
    """The name a namespace-scope statement defines, its kind and linkage."""
    while tokens and tokens[0] in ("template", "[[", "inline") or tokens[:1] == ["["]:
        if tokens[0] == "template":
            depth, k = 0, 1
            while k < len(tokens):
                depth += {"<": 1, ">": -1}.get(tokens[k], 0)
                k += 1
                if depth == 0:
                    break
            tokens = tokens[k:]
        elif tokens[0] == "[":
            k = 0
            while k < len(tokens) and tokens[k] != "]":
                k += 1
            tokens = tokens[k + 2:]
        else:
            tokens = tokens[1:]
    if not tokens or tokens[0] in SKIPPED_STATEMENTS or tokens[:2] == ["using", "namespace"]:
        return None
    if tokens[0] == "using" and len(tokens) > 2 and tokens[2] == "=":
        return tokens[1], "alias", True
    if tokens[0] == "using":
        return None
    if tokens[0] == "typedef":
        names = [t for t in tokens if t[0].isalpha() or t[0] == "_"]
        return names[-1], "alias", True
    static = "static" in tokens[:3]
    constant = "constexpr" in tokens or ("const" in tokens[:3] and "*" not in tokens)
    if tokens[0] in TYPE_KEYWORDS:
        k = 1
        if len(tokens) > k and tokens[k] in ("class", "struct"):
            k += 1
        if len(tokens) > k + 1 and tokens[k + 1] in ("{", ":", ";", "final", "<EOS>"):
            return tokens[k], "type", True
    angle, end = 0, len(tokens)
    for k, t in enumerate(tokens):
        if t == "<":
            angle += 1
        elif t == ">":
            angle -= 1
        elif angle <= 0 and t in ("=", "{", ";", "[", "<EOS>"):
            end = k
            break
        elif angle <= 0 and t == "(":
            if k < 2:  # a macro's invocation: a function has a type before it
                return None
            name = tokens[k - 1]
            if k >= 2 and tokens[k - 2] == "operator":
                name = "operator" + name
            elif not (name[0].isalpha() or name[0] == "_"):
                return None
            if k >= 2 and tokens[k - 2] == "::" or name in ("decltype", "alignas", "sizeof"):
                return None
            return name, "function", static
    names = [t for t in tokens[:end] if (t[0].isalpha() or t[0] == "_") and t not in KEYWORDS]
    if not names or (end >= 2 and tokens[end - 2] == "::"):
        return None
    return names[-1], "variable", static or constant


def local_definitions(code):
    """Yields (scope, name, kind) for the file-local and type definitions."""
    tokens = TOKEN.findall(re.sub(r"__attribute__\s*\(\(.*?\)\)", " ", code))
    scopes = []  # per open namespace: its name, "" when anonymous
    statement = []
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t == "}":
            if scopes:
                scopes.pop()
            statement = []
            i += 1
            continue
        if t == "{" and statement[:1] in (["namespace"], ["inline"]) and "namespace" in statement[:2]:
            names = [s for s in statement if s not in ("inline", "namespace", "::")]
            scopes.append("::".join(names))
            statement = []
            i += 1
            continue
        if t == "{" and statement[:1] == ["extern"] and len(statement) <= 2:
            scopes.append(None)
            statement = []
            i += 1
            continue
        if t in ("{", ";"):
            found = declared_name(statement + [t if t == "{" else "<EOS>"])
            if t == "{":
                depth = 1
                i += 1
                while i < len(tokens) and depth:
                    depth += {"{": 1, "}": -1}.get(tokens[i], 0)
                    i += 1
            else:
                i += 1
            if found:
                name, kind, local = found
                anonymous = "" in scopes
                if kind in ("type", "alias") or local or anonymous:
                    named = "::".join(s for s in scopes if s)
                    yield named, name, kind, " ".join(statement)
            # A function body ends its statement; a class body or a braced
            # initialiser runs on to its semicolon.
            if t == ";" or (found and found[1] == "function"):
                statement = []
            else:
                statement = ["<after-body>"]
            continue
        if statement == ["<after-body>"]:
            if t == ",":
                i += 1
                continue
            statement = []
            if t not in ("=",) and not (t[0].isalpha() or t[0] == "_"):
                i += 1
                continue
        statement.append(t)
        i += 1


def targets_of(build_dir, wanted):
    sources = collections.defaultdict(list)
    for batch in sorted(build_dir.rglob("*_batches/batch_*.cpp")):
        target = batch.parent.name[: -len("_batches")]
        if wanted and target not in wanted:
            continue
        sources[target].extend(INCLUDE.findall(batch.read_text()))
    return sources


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir", nargs="?", default="build", type=pathlib.Path)
    parser.add_argument("--target", action="append", default=[])
    args = parser.parse_args()
    found_any = False
    for target, sources in sorted(targets_of(args.build_dir, set(args.target)).items()):
        definitions = collections.defaultdict(set)
        alias_texts = collections.defaultdict(set)
        leaked, identifiers = {}, {}
        for source in sources:
            code, macros, left_defined = strip_code((SOURCE_ROOT / source).read_text(errors="replace"))
            identifiers[source] = set(TOKEN.findall(code))
            for scope, name, kind, text in local_definitions(code):
                definitions[(scope, name, kind if kind != "variable" else "constant")].add(source)
                if kind == "alias":
                    alias_texts[(scope, name)].add(text)
            for macro in set(macros):
                definitions[("", macro, "macro")].add(source)
            leaked[source] = set(left_defined)
        lines = []
        for (scope, name, kind), files in sorted(definitions.items()):
            # An alias may be declared again for the same type.
            same_alias = kind == "alias" and len(alias_texts[(scope, name)]) == 1
            if len(files) > 1 and not same_alias:
                qualified = f"{scope}::{name}" if scope else name
                lines.append(f"  {kind} {qualified}: {', '.join(sorted(files))}")
        for source, macros in sorted(leaked.items()):
            for macro in sorted(macros):
                users = sorted(s for s in sources if s != source and macro in identifiers[s])
                if users:
                    lines.append(f"  macro {macro} left defined by {source}, named in: {', '.join(users)}")
        if lines:
            found_any = True
            print(f"{target}:")
            print("\n".join(lines))
    return 1 if found_any else 0


if __name__ == "__main__":
    sys.exit(main())
