#!/usr/bin/env python3
"""Lists the functions in the given sources longer than a bound (default 80 lines).

A function runs from its signature line to its closing brace. Braces are matched after
comments, strings, character literals and preprocessor lines are blanked out. A comment
ending on the line just above the signature, starting with "Long:", marks a function that
reads best whole; such functions are listed apart.

    scripts/funzioni_lunghe.py [--limite N] src
"""
import argparse
import os
import re
import sys

MAX_FILE = 4 * 1024 * 1024


def blank(text):
    """Comments, literals and preprocessor lines become spaces; newlines stay."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == '#' :
            j = i
            while j < n and text[j] != '\n':
                if text[j] == '\\' and j + 1 < n and text[j + 1] == '\n':
                    out.append(' \n')
                    j += 2
                    continue
                out.append(' ')
                j += 1
            i = j
            continue
        if c == '\n':
            out.append(c)
            line_start = True
            i += 1
            continue
        if c in ' \t':
            out.append(c)
            i += 1
            continue
        line_start = False
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_') or text[i - 1] in 'uU8L'):
            m = re.match(r'R"([^()\\ ]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ')' + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c in '"\'':
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and text[i - 1] not in 'uUL8':
                out.append(' ')
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


CONTAINER = re.compile(r'\b(namespace|class|struct|union|enum)\b')
NOT_FUNCTION = re.compile(r'(=\s*$)|\b(namespace|class|struct|union|enum|extern\s*$)\b')


def functions(path):
    with open(path, 'rb') as f:
        raw = f.read(MAX_FILE).decode('utf-8', 'replace')
    code = blank(raw)
    lines = raw.split('\n')
    stack = []  # (kind, start offset of its header, name)
    header_start = 0
    found = []
    for i, c in enumerate(code):
        if c in ';':
            if not stack or stack[-1][0] != 'function' and stack[-1][0] != 'other':
                header_start = i + 1
        elif c == '{':
            inside_function = any(k in ('function', 'other') for k, _, _ in stack)
            header = code[header_start:i]
            kind = 'other'
            name = None
            if not inside_function:
                head = header.strip()
                if CONTAINER.search(head.split('(')[0]) or head.startswith('extern') or not head:
                    kind = 'container'
                elif '(' in head and not re.search(r'=\s*$', head):
                    kind = 'function'
                    before = head[:head.index('(')]
                    if before.rstrip().endswith('operator'):
                        before += '()'
                    m = re.search(r'([~\w:<>,\s]*?[\w~][\w:~<>]*(?:\(\))?)\s*$', before)
                    name = (m.group(1) if m else before).split()[-1] if before.split() else '?'
            stack.append((kind, header_start, name))
            if kind != 'other' or not inside_function:
                header_start = i + 1
        elif c == '}':
            if not stack:
                continue
            kind, start, name = stack.pop()
            if kind == 'function':
                # Signature line: the first line of the header holding code.
                s = start
                while s < i and code[s].isspace():
                    s += 1
                first = code.count('\n', 0, s) + 1
                last = code.count('\n', 0, i) + 1
                found.append((name, first, last - first + 1))
            if not any(k in ('function', 'other') for k, _, _ in stack):
                header_start = i + 1
    return found, lines


def marked(lines, first):
    """True when the comment just above the signature line starts with "Long:"."""
    j = first - 2
    block = []
    while j >= 0 and lines[j].strip().startswith('//'):
        block.append(lines[j].strip())
        j -= 1
    return bool(block) and block[-1].lstrip('/ ').startswith('Long:')


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--limite', type=int, default=80)
    p.add_argument('--tutte', action='store_true', help='list the marked ones too')
    p.add_argument('cartelle', nargs='+')
    a = p.parse_args()
    rows = []
    for top in a.cartelle:
        for dirpath, dirs, files in os.walk(top, followlinks=False):
            dirs.sort()
            for f in sorted(files):
                path = os.path.join(dirpath, f)
                if not f.endswith(('.cpp', '.h')) or os.path.islink(path) or not os.path.isfile(path):
                    continue
                fs, lines = functions(path)
                for name, first, length in fs:
                    if length > a.limite:
                        rows.append((length, name, path, first, marked(lines, first)))
    rows.sort(key=lambda r: (-r[0], r[2], r[3]))
    unmarked = 0
    for length, name, path, first, m in rows:
        if m and not a.tutte:
            continue
        unmarked += not m
        print(f'{length:5d}  {name}  {path}:{first}' + ('  (whole)' if m else ''))
    return 1 if unmarked else 0


if __name__ == '__main__':
    sys.exit(main())
