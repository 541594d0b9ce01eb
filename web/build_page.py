#!/usr/bin/env python3
"""Inlines the WebAssembly module, gzip then base64, into the page.

usage: build_page.py MODULE TEMPLATE OUT

The template holds the marker @MODULE@ where the module's parts go. Compressed,
the page is a third the size, and the browser reads it so much sooner;
the page unpacks it with the browser's own gunzip. The same module makes
the same page: the gzip header holds no time. The module must import
nothing: the page gives it nothing.
"""

import base64
import gzip
import sys

# Characters of base64 in each part: whole groups of four, so that each
# part decodes alone. Chromium reads a page of many parts of this size in
# about half the time it takes over one part of the same length.
PART = 64 * 1024


def imports(module):
    """The names of a module's imports, from its import section (id 2)."""
    def uleb(at):
        value = shift = 0
        while True:
            byte = module[at]
            at += 1
            value |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                return value, at

    names = []
    at = 8  # past the magic and the version
    while at < len(module):
        section, at = module[at], at + 1
        size, at = uleb(at)
        if section == 2:
            count, p = uleb(at)
            for _ in range(count):
                n, p = uleb(p)
                module_name = module[p:p + n].decode()
                p += n
                n, p = uleb(p)
                names.append(module_name + "." + module[p:p + n].decode())
                p += n
                kind = module[p]
                p += 1
                if kind == 0:
                    _, p = uleb(p)
                elif kind == 1:
                    p += 1
                    flags, p = uleb(p)
                    _, p = uleb(p)
                    if flags & 1:
                        _, p = uleb(p)
                elif kind == 2:
                    flags, p = uleb(p)
                    _, p = uleb(p)
                    if flags & 1:
                        _, p = uleb(p)
                else:
                    p += 2
        at += size
    return names


def main():
    module_path, template_path, out_path = sys.argv[1:4]
    with open(module_path, "rb") as f:
        module = f.read()
    needed = imports(module)
    if needed:
        sys.exit(f"build_page.py: the module imports {', '.join(needed)}; the page gives it nothing")
    with open(template_path, encoding="utf-8") as f:
        page = f.read()
    with open(out_path, "w", encoding="utf-8") as f:
        packed = base64.b64encode(gzip.compress(module, compresslevel=9, mtime=0)).decode()
        parts = (packed[i:i + PART] for i in range(0, len(packed), PART))
        f.write(page.replace("@MODULE@", "\n".join(
            f'<script type="application/octet-stream" class="module">{part}</script>' for part in parts)))


if __name__ == "__main__":
    main()
