#!/usr/bin/env python3
"""A help project of TOPICS topics in RTF files as a word processor writes them:
    make_help_project.py TOPICS FOLDER [FILES]
writes FOLDER/guide.hpj and FILES RTF files (default 4): each topic a page with its #, $, K and + footnotes,
paragraphs of formatted text with jumps and popups, the noise a word processor adds (revision ids, list text,
styles, {\\*\\...} destinations), and every 1,000th topic an embedded picture (PNG with a metafile alternative,
or a DIB)."""
import random
import struct
import sys
import zlib
from pathlib import Path

WORDS = ("help topic window button menu file index search print option keyword browse jump popup table "
         "picture macro contents project compile format paragraph").split()


def png(width, height, seed):
    rng = random.Random(seed)
    rows = []
    for y in range(height):
        colour = bytes(rng.randrange(256) for _ in range(3))
        rows.append(b"\0" + colour * width)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def dib(width, height, seed):
    stride = (width * 3 + 3) // 4 * 4
    rng = random.Random(seed)
    rows = b"".join(bytes(rng.randrange(256) for _ in range(3)) * width + b"\0" * (stride - width * 3)
                    for _ in range(height))
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 3780, 3780, 0, 0) + rows


WMF = bytes.fromhex("010009000003240000000100070000000000050000000b0200000000050000000c02640064000700"
                    "0000fc020000123456000000040000002d010000030000000000")


def hexlines(data):
    text = data.hex()
    return "\n".join(text[i:i + 128] for i in range(0, len(text), 128))


def picture(n):
    if n % 2:
        data = dib(48, 32, n)
        return "{\\pict\\picw48\\pich32\\picwgoal720\\pichgoal480\\dibitmap0\n" + hexlines(data) + "}"
    data = png(64, 48, n)
    return ("{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn wzName}{\\sv Picture " + str(n) + "}}}\\picscalex100"
            "\\picscaley100\\picw64\\pich48\\picwgoal960\\pichgoal720\\pngblip\n" + hexlines(data) +
            "}}{\\nonshppict{\\pict\\picw1693\\pich1270\\picwgoal960\\pichgoal720\\wmetafile8\n" + hexlines(WMF) + "}}")


def sentence(rng):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randrange(6, 16))).capitalize() + "."


def topic(n, total, rng):
    rsid = "\\insrsid%d\\charrsid%d" % (rng.randrange(10**6, 10**7), rng.randrange(10**6, 10**7))
    para = "\\pard\\plain \\ltrpar\\s0\\ql \\li0\\ri0\\sa120\\widctlpar\\wrapdefault\\aspalpha\\faauto\\rin0\\lin0\\itap0 "
    run = "\\rtlch\\fcs1 \\af0\\afs20 \\ltrch\\fcs0 \\f1\\fs20\\lang1033\\langfe1033" + rsid + " "
    out = [para + "{" + run + "#{\\footnote\\ftnalt\\pard\\plain " + run + "{\\chftn} # topic_%d}" % n]
    out.append("${\\footnote\\ftnalt\\pard\\plain " + run + "$ Topic %d: %s}" % (n, rng.choice(WORDS).title()))
    out.append("K{\\footnote\\ftnalt\\pard\\plain " + run + "K %s;%s %d}" % (rng.choice(WORDS), rng.choice(WORDS), n // 10))
    out.append("+{\\footnote\\ftnalt\\pard\\plain " + run + "+ guide:%05d}" % n)
    out.append("{\\*\\bkmkstart topic_%d}{\\*\\bkmkend topic_%d}}" % (n, n))
    out.append("{" + run + "\\b\\fs28 Topic %d}{" % n + run + "\\par }")
    for p in range(rng.randrange(3, 7)):
        target = rng.randrange(total)
        out.append(para + "{" + run + sentence(rng) + " See }{" + run + "\\uldb " + rng.choice(WORDS) +
                   "}{" + run + "\\v topic_%d}{" % target + run + " or the }{" + run + "\\ul note}{" + run +
                   "\\v topic_%d}{" % rng.randrange(total) + run + " and {\\i " + sentence(rng) + "} " + sentence(rng) + "\\par }")
    if n % 1000 == 999:
        out.append(para + "{" + run + "A picture: }" + picture(n) + "{" + run + "\\par }")
    out.append("{" + run + "\\page }")
    return "\n".join(out) + "\n"


def main():
    total = int(sys.argv[1])
    folder = Path(sys.argv[2])
    files = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    folder.mkdir(parents=True, exist_ok=True)
    rng = random.Random(1)
    header = ("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deflang1033{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}"
              "{\\f1\\fswiss\\fcharset0\\fprq2 Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"
              "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\f1\\fs20 \\snext0 Normal;}{\\*\\cs10 \\additive Default Paragraph Font;}}"
              "{\\*\\rsidtbl \\rsid1234567\\rsid7654321}{\\*\\generator Writer 1.0;}{\\info{\\title Guide}}"
              "\\paperw12240\\paperh15840\\margl1800\\margr1800\\viewkind1\\ftnbj\\aenddoc\\sectd \\linex0\\sectdefaultcl\n")
    names = []
    per = (total + files - 1) // files
    for f in range(files):
        name = "part%d.rtf" % (f + 1)
        names.append(name)
        with open(folder / name, "w", newline="\r\n", encoding="cp1252") as out:
            out.write(header)
            for n in range(f * per, min(total, (f + 1) * per)):
                out.write(topic(n, total, rng))
            out.write("}\n")
    with open(folder / "guide.hpj", "w", newline="\r\n") as hpj:
        hpj.write("[OPTIONS]\nTITLE=Generated Guide\nCONTENTS=topic_0\nCOMPRESS=TRUE\n\n[FILES]\n" + "\n".join(names) + "\n")


if __name__ == "__main__":
    main()
