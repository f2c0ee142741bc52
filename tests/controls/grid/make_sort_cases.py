#!/usr/bin/env python3
"""Writes the sort oracle: typed columns (integers, exponents, dates, times, date-times,
financial amounts, mixed-case words, blanks either way) of rows with a unique, zero-padded
id; the order each case must leave is Python's sorted() by the same key tuple (the column's
key, then the id), reversed for a descending sort."""
import datetime
import random
import sys

ROWS = 60
rnd = random.Random(20261212)


def ints():
    v = rnd.randint(-300, 300)
    return str(v), v


def exponents():
    v = rnd.choice([rnd.randint(-9, 9) * 10.0 ** rnd.randint(-3, 3), rnd.randint(1, 99) / 8])
    text = "%.3E" % v
    return text, float(text)


def dates():
    d = datetime.date(2019, 1, 1) + datetime.timedelta(days=rnd.randint(0, 900))
    return "%d/%d/%d" % (d.month, d.day, d.year), d


def times():
    t = datetime.time(rnd.randint(0, 23), rnd.randint(0, 59), rnd.randint(0, 59))
    return "%d:%02d:%02d" % (t.hour, t.minute, t.second), t


def date_times():
    d = datetime.datetime(2020, 1, 1) + datetime.timedelta(minutes=rnd.randint(0, 200000))
    return "%d/%d/%d %d:%02d:%02d" % (d.month, d.day, d.year, d.hour, d.minute, d.second), d


def financial():
    cents = rnd.randint(-2000000, 2000000)
    sign = "-" if cents < 0 else ""
    return "$%s%s.%02d" % (sign, "{:,}".format(abs(cents) // 100), abs(cents) % 100), cents


WORDS = ["apple", "Apple", "APPLE", "banana", "Banana", "cherry", "Cherry", "date", "Date", "fig", "FIG", "a", "A",
         "b", "B", "zed", "Zed", "ab", "aB", "Ab"]


def words():
    w = rnd.choice(WORDS)
    return w, (w.upper(), w)


def case_words():
    w = rnd.choice(WORDS)
    return w, w


def maybe_blank(make, share=0.25):
    def inner():
        return ("", None) if rnd.random() < share else make()
    return inner


# name, style (-1: none given), AutoFormat, IgnoreCase, IgnoreBlanks, BlankPos, prefix, maker
CASES = [
    ("integers", -1, 1, 0, 0, 0, "", ints),
    ("exponents", -1, 1, 0, 0, 0, "", exponents),
    ("dates", -1, 1, 0, 0, 0, "", dates),
    ("times", -1, 1, 0, 0, 0, "", times),
    ("date-times", -1, 1, 0, 0, 0, "", date_times),
    ("financial", 9, 1, 0, 0, 0, "$", financial),
    ("mixed-case words", -1, 0, 1, 0, 0, "", words),
    ("words by bytes", -1, 0, 0, 0, 0, "", case_words),
    ("blanks first", 2, 1, 0, 1, 0, "", maybe_blank(ints)),
    ("blanks last", 2, 1, 0, 1, 1, "", maybe_blank(ints)),
    ("blanks count as zero", 2, 1, 0, 0, 0, "", maybe_blank(ints)),
]


def key_of(value, ignore_blanks, blank_last, descending):
    if not ignore_blanks:
        return (1, 0 if value is None else value)
    if value is None:
        return (2 if blank_last != descending else 0, 0)
    return (1, value)


def main(path):
    lines = ["// Made by make_sort_cases.py.", "#include <vector>",
             "struct SortCase { const char* Name; int Style, AutoFormat, IgnoreCase, IgnoreBlanks, BlankPos, "
             "Descending; const char* Prefix; std::vector<const char*> Texts; std::vector<int> Order; };",
             "inline const SortCase kSortCases[] = {"]
    for name, style, auto, ignore_case, ignore_blanks, blank_pos, prefix, make in CASES:
        rows = [make() for _ in range(ROWS)]
        for descending in (0, 1):
            order = sorted(range(ROWS), key=lambda r: (key_of(rows[r][1], ignore_blanks, blank_pos, descending), r),
                           reverse=bool(descending))
            texts = ", ".join('"%s"' % t for t, _ in rows)
            lines.append('  {"%s", %d, %d, %d, %d, %d, %d, "%s", {%s}, {%s}},' % (
                name, style, auto, ignore_case, ignore_blanks, blank_pos, descending, prefix, texts,
                ", ".join(str(r) for r in order)))
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
