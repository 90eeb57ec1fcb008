#!/usr/bin/env python3
"""Writes the help file of a generated topic file with the other free writer of help files, for the sizes
in BENCHMARKS.md: python3 bench/other_writer.py TOPICFILE OUT.but, then `halibut --winhelp=OUT.hlp OUT.but`.

Each topic becomes a chapter with its title, its keywords as index terms and its body's text: bold, italic,
jumps and popups (as cross-references), bulleted and numbered items; other control words are left out."""
import re
import sys


def lines(path):
    with open(path, 'rb') as f:
        for raw in f.read().decode('cp1252').split('\r\n'):
            if raw:
                yield raw


def escape(text):
    return re.sub(r'([\\{}])', r'\\\1', text)


def body_text(rtf):
    out = []
    for part in rtf.split('~'):
        item = ''
        m = re.match(r'^\{\\S([35]) (.*)\}$', part)
        if m:
            item = '\\b ' if m.group(1) == '3' else '\\n '
            part = m.group(2)
        part = re.sub(r'\{\\uldb [^}]*\}\{\\v ([^}]*)\}', '\x01\\1\x02', part)
        part = re.sub(r'\{\\ul [^}]*\}\{\\v ([^}]*)\}', '\x01\\1\x02', part)
        part = re.sub(r'\{\\b ([^}]*)\}', '\x03\\1\x04', part)
        part = re.sub(r'\{\\i ([^}]*)\}', '\x05\\1\x04', part)
        part = re.sub(r'\\[a-z]+-?[0-9]* ?', '', part)
        part = escape(part.replace('{', '').replace('}', '')).strip()
        part = part.replace('\x01', '\\k{').replace('\x02', '}').replace('\x03', '\\s{')
        part = part.replace('\x05', '\\e{').replace('\x04', '}')
        if part:
            out.append(item + part)
    return '\n\n'.join(out)


def main(topic_file, out):
    rows = list(lines(topic_file))
    with open(out, 'w', encoding='utf-8') as f:
        f.write('\\cfg{winhelp-filename}{%s}\n\n\\title Generated\n\n' % (out.rsplit('.', 1)[0] + '.hlp'))
        for k in range(0, len(rows) - 5, 6):
            title, ident, keys, _, _, body = (r.lstrip('\t') for r in rows[k:k + 6])
            index = ''.join('\\I{%s}' % escape(w.strip()) for w in keys.split(';') if w.strip())
            f.write('\\C{%s} %s\n\n%s%s\n\n' % (ident, escape(title), index, body_text(body)))


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
