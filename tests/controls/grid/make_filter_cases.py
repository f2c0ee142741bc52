#!/usr/bin/env python3
"""Writes the wildcard oracle of the filter conditions: every pattern over {a, b, *, ?} and
every value over {a, b}, each up to 5 characters, with Python's fnmatch.fnmatchcase answer as
one bit per value."""
import fnmatch
import itertools
import sys


def words(alphabet, longest):
    for n in range(longest + 1):
        for letters in itertools.product(alphabet, repeat=n):
            yield "".join(letters)


def main(path):
    values = list(words("ab", 5))
    assert len(values) <= 64
    lines = ["// Made by make_filter_cases.py.", "#include <cstdint>",
             "struct FnmatchCase { const char* Pattern; uint64_t Matches; };",
             "inline const char* const kFnmatchValues[] = {%s};" % ", ".join('"%s"' % v for v in values),
             "inline const FnmatchCase kFnmatchCases[] = {"]
    for pattern in words("ab*?", 5):
        mask = sum(1 << i for i, v in enumerate(values) if fnmatch.fnmatchcase(v, pattern))
        lines.append('  {"%s", 0x%016XULL},' % (pattern, mask))
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
