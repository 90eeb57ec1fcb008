#!/usr/bin/env bash
# Installs the build under a temporary prefix and runs it as an installed program: its own files come from
# PREFIX/share/kavrin, the author's files land in the configuration folder, nothing is written under PREFIX.
# Usage: install_test.sh BUILD_DIR PROBE
set -euo pipefail
build=$1
probe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

said=$(cmake --install "$build" --prefix "$prefix")
for file in bin/kavrin bin/kavrinc share/kavrin/heading share/kavrin/default.hpj share/kavrin/Kavrin.hlp \
            share/kavrin/help/index.html share/kavrin/help/Kavrin.html share/kavrin/help/ContentFile.html \
            share/kavrin/help/style.css share/kavrin/Kavrin.txt \
            share/applications/org.kavrin.Kavrin.desktop share/metainfo/org.kavrin.Kavrin.metainfo.xml \
            share/mime/packages/org.kavrin.Kavrin.xml share/icons/hicolor/48x48/apps/org.kavrin.Kavrin.png \
            share/icons/hicolor/256x256/apps/org.kavrin.Kavrin.png share/man/man1/kavrin.1.gz \
            share/man/man1/kavrinc.1.gz share/doc/kavrin/copyright share/doc/kavrin/changelog.gz; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
# The help file is a real one (the help format's magic number), built from the help's topic file.
[ "$(head -c 4 "$prefix/share/kavrin/Kavrin.hlp" | od -An -tx1 | tr -d ' ')" = 3f5f0300 ] || fail "Kavrin.hlp is no help file"
# Under a prefix of one's own the install says how to make the desktop see the file type.
echo "$said" | grep -qF "update-mime-database $prefix/share/mime" || fail "no word on the file-type database: $said"

# The manual pages read without a warning and name their program; the licence travels with the programs.
for page in kavrin kavrinc; do
  text=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man1/$page.1.gz" 2>"$work/man.err") \
    || fail "man $page"
  [ -s "$work/man.err" ] && fail "man $page warns: $(cat "$work/man.err")"
  echo "$text" | grep -q "^ *$page - " || fail "man $page has no NAME line"
  echo "$text" | grep -q -- "--version" || fail "man $page does not name --version"
done
grep -q '^License: Expat' "$prefix/share/doc/kavrin/copyright" || fail "copyright file without the licence"
zcat "$prefix/share/doc/kavrin/changelog.gz" | head -1 | grep -q '^kavrin (8.0) ' || fail "changelog"
metainfo="$prefix/share/metainfo/org.kavrin.Kavrin.metainfo.xml"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "metadata licence"
grep -q '<url type="homepage">https://' "$metainfo" || fail "metadata homepage"
grep -q '<image>https://.*\.png</image>' "$metainfo" || fail "metadata screenshot"
[ "$(head -c 4 "$build/screenshots/main-window.png" | tail -c 3)" = PNG ] || fail "the build drew no screenshot"
! grep -qi localhost "$metainfo" "$prefix/share/doc/kavrin/copyright" || fail "a localhost address is named"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.kavrin.Kavrin.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.kavrin.Kavrin.metainfo.xml" >/dev/null \
    || fail "metadata"
fi

# Both programs name their version.
[ "$("$prefix/bin/kavrin" --version)" = "Kavrin 8.0" ] || fail "kavrin --version"
[ "$("$prefix/bin/kavrinc" --version)" = "Kavrin 8.0" ] || fail "kavrinc --version"

# The installed kavrinc finds the header in the data folder.
mkdir -p "$work/docs"
printf 'Start\r\n\tstart\r\n\t\r\n\tgen\r\n\tStart\r\n\t\\pard Hello.\r\n' > "$work/docs/guide.txt"
"$prefix/bin/kavrinc" rtf "$work/docs/guide.txt" || fail "kavrinc rtf with the installed header"
head -c 6 "$work/docs/guide.rtf" | grep -q '{\\rtf1' || fail "the RTF does not start with the installed header"

# The window, started from the installed bin folder, keeps the author's files in the configuration folder.
cp "$probe" "$prefix/bin/"
touch "$work/installed"
export XDG_CONFIG_HOME="$work/config"
out=$("$prefix/bin/$(basename "$probe")" "$work/Hcw.exe") || fail "the installed window reported an error"
[ "$(echo "$out" | sed -n 's/^program //p')" = "$prefix/share/kavrin/" ] || fail "program folder: $out"
[ "$(echo "$out" | sed -n 's/^config //p')" = "$work/config/kavrin/" ] || fail "configuration folder: $out"
grep -q '^greeting=Hello from the installed copy' "$work/config/kavrin/KavrinLib.txt" || fail "snippet not kept"
grep -qi "^Hcw=$work/Hcw.exe" "$work/config/kavrin/kavrin_install_probe.ini" || fail "settings not kept"
written=$(find "$prefix" -newer "$work/installed" -type f)
[ -z "$written" ] || fail "files written under the prefix: $written"

# A copy in a folder of its own keeps everything beside the executable, as the build folder does.
own="$work/own"
mkdir -p "$own"
cp -r "$prefix/share/kavrin/"* "$prefix/bin/kavrin" "$probe" "$own/"
out=$("$own/$(basename "$probe")" "$work/Hcw.exe") || fail "the unpacked copy reported an error"
[ "$(echo "$out" | sed -n 's/^config //p')" = "$own/" ] || fail "unpacked configuration folder: $out"
[ -f "$own/KavrinLib.txt" ] && [ -f "$own/kavrin_install_probe.ini" ] || fail "unpacked copy's files"
echo "1 passed, 0 failed"
