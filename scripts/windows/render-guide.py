#!/usr/bin/env python3
"""Renders the Russian guides to pages that open with a double click on Windows:
  render-guide.py FOLDER GUIDE.md...
writes FOLDER/GUIDE.html for each. Links between the guides (.md) become links between
their pages (.html); headings get the anchors that the guides' tables of contents use
(GitHub's: lower case, punctuation dropped, each space a hyphen). Fails when a link
between or inside the guides leads nowhere."""
import html
import pathlib
import re
import sys

import markdown

STYLE = """
body { font-family: "Segoe UI", Tahoma, sans-serif; max-width: 50em; margin: 1em auto;
       padding: 0 1em; line-height: 1.45; color: #1b1b1b; }
code, pre { font-family: Consolas, "Courier New", monospace; background: #f3f3f3; }
pre { padding: .6em; overflow-x: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: .25em .5em; vertical-align: top; }
"""


def slug(text, _separator):
    text = re.sub(r"<[^>]+>", "", text).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def render(source):
    text = source.read_text(encoding="utf-8")
    # [..](other.md) and [..](other.md#part) lead to the other guide's page.
    text = re.sub(r"\]\(([\w-]+)\.md(#[^)]*)?\)", r"](\1.html\2)", text)
    md = markdown.Markdown(extensions=["extra", "toc", "sane_lists"],
                           extension_configs={"toc": {"slugify": slug}})
    body = md.convert(text)
    title = re.search(r"^# (.+)$", text, re.M).group(1)
    return title, body


def main():
    folder = pathlib.Path(sys.argv[1])
    pages = {}
    for source in map(pathlib.Path, sys.argv[2:]):
        pages[source.stem + ".html"] = render(source)

    for name, (_, body) in pages.items():
        for page, anchor in re.findall(r'href="([\w-]+\.html)?(?:#([^"]+))?"', body):
            target = pages.get(page or name)
            if target is None or (anchor and 'id="%s"' % anchor not in target[1]):
                sys.exit("%s: the link to %s#%s leads nowhere" % (name, page, anchor))

    folder.mkdir(parents=True, exist_ok=True)
    for name, (title, body) in pages.items():
        (folder / name).write_text(
            '<!DOCTYPE html>\n<html lang="ru">\n<head>\n<meta charset="utf-8">\n'
            "<title>%s</title>\n<style>%s</style>\n</head>\n<body>\n%s\n</body>\n</html>\n"
            % (html.escape(title), STYLE, body), encoding="utf-8")


if __name__ == "__main__":
    main()
