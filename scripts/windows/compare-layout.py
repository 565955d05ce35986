#!/usr/bin/env python3
"""compare-layout.py LINUX.txt WINDOWS.txt: the two windows' dumps (zachet-layout-dump)
hold the same controls at the same places and sizes, with the same roles, names, texts and
weights of their faces at every step, and every text in a sans-serif face. The faces may
differ where a control keeps the system's default face (Linux resolves it to DejaVu Sans,
the Windows build to the layout's own faces); a serif face anywhere fails. (The weight is
the face's that Qt chose: a face without a bold style shows here; Wine's GDI drawing its
13-pixel bold thinner than Linux does is not seen, as Qt asked for the bold face.)"""
import re
import sys

SANS = {"Liberation Sans", "DejaVu Sans", "Arimo", "Noto Sans", "MS Sans Serif",
        "Microsoft Sans Serif", "Tahoma", "Segoe UI"}
LINE = re.compile(r"^(?P<head>\S+ \S+ \S+ \S+ role=\S+ name=«.*?») face=«(?P<face>.*?)» "
                  r"(?P<weight>weight=\d+) (?P<text>text=«.*»)$")


def read(path):
    steps, step = {}, None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            if line.startswith("# "):
                step = line[2:]
                steps[step] = []
                continue
            m = LINE.match(line)
            if not m:
                sys.exit(f"{path}: не разобрана строка: {line}")
            steps[step].append((m["head"] + " " + m["weight"] + " " + m["text"], m["face"]))
    return steps


def main():
    linux, windows = read(sys.argv[1]), read(sys.argv[2])
    problems = []
    if list(linux) != list(windows):
        problems.append(f"шаги различаются: {list(linux)} и {list(windows)}")
    for step in linux:
        a, b = linux[step], windows.get(step, [])
        for i in range(max(len(a), len(b))):
            la = a[i] if i < len(a) else ("—", "")
            lb = b[i] if i < len(b) else ("—", "")
            if la[0] != lb[0]:
                problems.append(f"{step}: в Linux  {la[0]}\n{' ' * len(step)}  в Windows {lb[0]}")
            elif lb[1] != la[1] and not (lb[1] in SANS and la[1] in SANS):
                problems.append(f"{step}: {lb[0].split()[0]}: шрифт «{lb[1]}», в Linux «{la[1]}»")
    for p in problems:
        print(p)
    total = sum(len(v) for v in linux.values())
    print(f"Сравнено элементов окна: {total} на {len(linux)} шагах; расхождений: {len(problems)}")
    return 1 if problems or total == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
