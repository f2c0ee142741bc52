#!/usr/bin/env python3
"""Writes csv_cases.inc: delimited files made by Python's csv writer, with the cells its reader
takes from them, for the grid's import. One file per delimiter candidate (quotes, doubled
quotes ending a field, other candidates and the delimiter itself inside quoted fields,
character 11 for a line break), one in code page 1252 and one in 437 (read with OemConvert),
and single lines, as Python's reader splits them, for the line splitter alone."""
import csv
import io
import sys

DELIMITERS = [',', ';', '#', '\t', '|', '@', '*', '-', '+', '&']

# Rows after the first two (which carry only letters, so each file detects its delimiter).
TRICKY_ROWS = [
    ['say "hi"', 'plain', 'end "quoted"'],          # doubled quotes ending a field
    ['x{d}y', 'two{d}{d}in a row', 'z'],             # the delimiter inside quoted fields
    ['line\x0bbreak', '"', '""'],                    # character 11; lone and doubled quotes
    ['', 'middle empty', ''],
    ['other ,;#|@*-+& marks', 'a b', 'last'],
]


def c_literal(data: bytes) -> str:
    out = []
    for b in data:
        ch = chr(b)
        if ch == '\\' or ch == '"' or ch == '?':
            out.append('\\' + ch)
        elif 32 <= b < 127:
            out.append(ch)
        else:
            out.append('\\%03o' % b)
    return '"' + ''.join(out) + '"'


def char_literal(ch):
    return "'\\t'" if ch == '\t' else "'%s'" % ch


def rows_for(delimiter):
    rows = [['name', 'kind', 'value'], ['alpha', 'beta', 'gamma']]
    for row in TRICKY_ROWS:
        rows.append([f.replace('{d}', delimiter) for f in row])
    return rows


def write_file(rows, delimiter, encoding):
    text = io.StringIO(newline='')
    csv.writer(text, delimiter=delimiter, lineterminator='\r\n').writerows(rows)
    return text.getvalue().encode(encoding)


def read_back(data, delimiter, encoding):
    return list(csv.reader(io.StringIO(data.decode(encoding), newline=''), delimiter=delimiter))


def emit_file(out, name, rows, delimiter, encoding, oem):
    data = write_file(rows, delimiter, encoding)
    cells = read_back(data, delimiter, encoding)
    width = max(len(r) for r in cells)
    out.write('    {%s, %s, %d, %s, %s, %d, %d, {\n' % (
        c_literal(name.encode()), c_literal(data), len(data), char_literal(delimiter),
        'true' if oem else 'false', len(cells), width))
    for row in cells:
        row = row + [''] * (width - len(row))
        # The grid keeps ANSI text and turns character 11 into CR LF.
        out.write('        ' + ', '.join(c_literal(f.replace('\x0b', '\r\n').encode('cp1252')) for f in row) + ',\n')
    out.write('    }},\n')


# Single lines and the fields Python's reader takes from them: the splitter alone.
LINES = [
    (',', 'a,b,c'),
    (',', '"a,b",c'),
    (',', '"a""",b'),
    (',', 'a,"b ""c"""'),
    (',', '"unterminated,rest'),
    (',', '"unterminated ""x"",rest'),
    (';', 'a;;b'),
    (',', '"a"'),
    (',', '""""'),
    ('|', 'one|two|"th|ree"'),
]


def main():
    with open(sys.argv[1], 'w') as out:
        out.write('// Written by make_csv_cases.py with Python %s\'s csv module.\n' % sys.version.split()[0])
        out.write('struct CsvFileCase {\n  const char* name;\n  const char* bytes;\n  size_t size;\n'
                  '  char delimiter;\n  bool oem;\n  int rows, cols;\n  std::vector<std::string> cells;\n};\n')
        out.write('inline const CsvFileCase kCsvFiles[] = {\n')
        for i, d in enumerate(DELIMITERS):
            emit_file(out, 'delimiter%d' % i, rows_for(d), d, 'cp1252', False)
        accented = [['caf\u00e9', 'na\u00efve', '\u00a3 5'], ['\u00c4rger', '\u00fcber', '\u00f1and\u00fa'],
                    ['quoted "\u00e9"', 'x;y', '\u00b1']]
        emit_file(out, 'cp1252', accented, ';', 'cp1252', False)
        emit_file(out, 'cp437', accented, ';', 'cp437', True)
        out.write('};\n')
        out.write('struct CsvLineCase {\n  char delimiter;\n  const char* line;\n  std::vector<std::string> fields;\n};\n')
        out.write('inline const CsvLineCase kCsvLines[] = {\n')
        for d, line in LINES:
            fields = next(csv.reader([line], delimiter=d))
            out.write('    {%s, %s, {%s}},\n' % (char_literal(d), c_literal(line.encode()),
                                                      ', '.join(c_literal(f.encode()) for f in fields)))
        out.write('};\n')


main()
