#!/usr/bin/env bash
# The Debian package as a user receives it: made by scripts/package; its
# control fields and file list; the desktop entry, the metainfo and the icons
# valid; lintian without errors; then the unpacked program started with a
# home of its own: the data folder appears with the password file from the
# template, the password window shows, a later start leaves the user's files
# as they are, and an unusable data folder gets one message and no change.
#   package_test.sh SOURCE_DIR VERSION
set -euo pipefail

if [ "${1:-}" = "--inner" ]; then
  # Under the virtual display: start the program, wait for a window by its title.
  shift
  title=$1 log=$2
  shift 2
  env "$@" QT_QPA_PLATFORM=xcb "$program" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do
    if xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then
      # The window's own title: proof it is the program's and not another's.
      xdotool getwindowname "$(xdotool search --onlyvisible --name "$title" | head -n 1)"
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      exit 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  exit 1
fi

src=${1:?source folder}
version=${2:?version}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
steps=0
fail() {
  echo "FAILED: $*"
  exit 1
}
ok() {
  steps=$((steps + 1))
  echo "ok $steps - $*"
}

for tool in dpkg-deb dpkg desktop-file-validate appstreamcli lintian xvfb-run xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/packages.sh installs it"
done

"$src/scripts/package" >"$work/package.log" 2>&1 || {
  tail -40 "$work/package.log"
  fail "scripts/package did not make the package"
}
deb="$src/build/package/lumetra_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb (made: $(ls "$src/build/package"))"
ok "scripts/package makes $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lumetra ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
[ "$(field Section)" = utils ] || fail "section $(field Section)"
depends=$(field Depends)
for dep in libqt6widgets6 libqt6svg6 libsodium23 libc6 qt6-translations-l10n fonts-liberation; do
  grep -q "\b$dep\b" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
description=$(field Description)
grep -q 'chatbot di intelligenza artificiale' <<<"$description" || fail "no Italian description"
grep -q 'prompts you write for AI chatbots' <<<"$description" || fail "no English description"
ok "control: lumetra $version, section utils, dependencies from the binary, Italian and English description"

dpkg-deb -c "$deb" >"$work/list"
paths=$(awk '{print $6}' "$work/list")
for path in \
  ./usr/bin/lumetra \
  ./usr/share/applications/it.lumetra.Lumetra.desktop \
  ./usr/share/icons/hicolor/scalable/apps/it.lumetra.Lumetra.svg \
  ./usr/share/icons/hicolor/48x48/apps/it.lumetra.Lumetra.png \
  ./usr/share/icons/hicolor/128x128/apps/it.lumetra.Lumetra.png \
  ./usr/share/icons/hicolor/256x256/apps/it.lumetra.Lumetra.png \
  ./usr/share/metainfo/it.lumetra.Lumetra.metainfo.xml \
  ./usr/share/lumetra/Guida.pdf \
  ./usr/share/lumetra/unins000.dll \
  ./usr/share/doc/lumetra/copyright \
  ./usr/share/doc/lumetra/changelog.gz \
  ./usr/share/man/man1/lumetra.1.gz; do
  grep -qx "$path" <<<"$paths" || fail "the package lacks $path"
done
stray=$(grep -v '^\./usr/\(bin\|share\)/' <<<"$paths" | grep -vx '\./\|\./usr/' || true)
[ -z "$stray" ] || fail "files outside /usr/bin and /usr/share: $stray"
owners=$(awk '{print $2}' "$work/list" | sort -u)
[ "$owners" = root/root ] || fail "owners other than root: $owners"
ok "file list: program, desktop entry, icons, metainfo, manual, template, documents, all root's"

lintian --no-tag-display-limit "$deb" >"$work/lintian" 2>&1 || true
if grep -q '^E:' "$work/lintian"; then
  cat "$work/lintian"
  fail "lintian reports errors"
fi
ok "lintian: no error ($(grep -c '^[WIP]:' "$work/lintian" || true) warnings and notes)"

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/it.lumetra.Lumetra.desktop" >"$work/desktop" 2>&1 ||
  fail "desktop entry: $(cat "$work/desktop")"
grep -q '^Icon=it.lumetra.Lumetra$' "$root/usr/share/applications/it.lumetra.Lumetra.desktop" || fail "icon name"
grep -q '^Exec=lumetra$' "$root/usr/share/applications/it.lumetra.Lumetra.desktop" || fail "command"
appstreamcli validate --no-net "$root/usr/share/metainfo/it.lumetra.Lumetra.metainfo.xml" >"$work/metainfo" 2>&1 ||
  fail "metainfo: $(cat "$work/metainfo")"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/it.lumetra.Lumetra.metainfo.xml" ||
  fail "the metainfo names another release"
for size in 48 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/it.lumetra.Lumetra.png"
  # The PNG header: signature, then the IHDR chunk with width and height.
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  [ $(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4)) -eq "$size" ] &&
    [ $(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4)) -eq "$size" ] || fail "$png is not $size pixels square"
done
ok "desktop entry and metainfo valid, icons of 48, 128 and 256 pixels"

export program="$root/usr/bin/lumetra"
home="$work/home"
data="$home/.local/share/Lumetra"
mkdir -p "$home"
# First start, offscreen as on a machine without a display: the data folder is
# made and the password file copied from the template.
env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=offscreen \
  "$program" >"$work/offscreen.log" 2>&1 &
pid=$!
for _ in $(seq 1 50); do
  [ -f "$data/unins000.dll" ] && break
  sleep 0.2
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ -f "$data/unins000.dll" ] || fail "no password file in $data ($(cat "$work/offscreen.log"))"
cmp -s "$data/unins000.dll" "$root/usr/share/lumetra/unins000.dll" || fail "the password file is not the template"
ok "first start: $data made, the password file copied from the template"

# The password window, seen on a virtual display.
start() { xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inner "$@"; }
title=$(start '^ Lumetra - Accesso$' "$work/xcb.log" HOME="$home" XDG_DATA_HOME="$home/.local/share" \
  XDG_CONFIG_HOME="$home/.config") || fail "the password window did not show ($(cat "$work/xcb.log"))"
ok "the password window shows: '$title'"

# An upgrade or a later start over a data folder in use: nothing replaced.
printf '[Accesso]\r\nValore=scelta-dall-utente\r\n' >"$data/unins000.dll"
head -c 5740 /dev/zero >"$data/Ricette.gpt"
before=$(cd "$data" && ls -l --time-style=+%s.%N && md5sum ./*)
start '^ Lumetra - Accesso$' "$work/again.log" HOME="$home" XDG_DATA_HOME="$home/.local/share" \
  XDG_CONFIG_HOME="$home/.config" >/dev/null || fail "the second start did not show the password window"
after=$(cd "$data" && ls -l --time-style=+%s.%N && md5sum ./*)
[ "$before" = "$after" ] || fail "a later start changed the data folder: $before / $after"
ok "a later start leaves the user's password file and archives as they are"

# A home nobody can write: one error message, nothing made.
start '^Errore$' "$work/readonly.log" HOME="$home" XDG_DATA_HOME=/proc/lumetra-prova >/dev/null ||
  fail "no error message for a data folder that cannot be made ($(cat "$work/readonly.log"))"
[ ! -e /proc/lumetra-prova ] || fail "something was made"
ok "a data folder that cannot be made: an error message"

echo "$steps passed, 0 failed"
