#!/usr/bin/env bash
# The built program started the way a user starts it, in a program folder of
# its own under a virtual display, and driven with the keyboard (the mouse only
# where a picture button has no key): wrong password, right password, a new
# archive, a saved card, and the quick search asked for by a second start.
#   e2e_session.sh PROGRAM_FOLDER
set -euo pipefail

if [ "${1:-}" != "--inner" ]; then
  app_dir=${1:?program folder}
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -a "$app_dir"/lumetra "$app_dir"/unins000.dll "$work"/
  [ -f "$app_dir/Guida.pdf" ] && cp -a "$app_dir/Guida.pdf" "$work"/
  xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inner "$work"
  exit $?
fi

work=$2
cd "$work"
# A real window on the virtual display, whatever the tests around use.
export QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
./lumetra >"$work/lumetra.log" 2>&1 &
pid=$!
steps=0

fail() {
  echo "FAILED: $*"
  if [ -n "${LUMETRA_SHOTS:-}" ] && command -v import >/dev/null; then
    mkdir -p "$LUMETRA_SHOTS" && import -window root "$LUMETRA_SHOTS/e2e-failure.png" 2>/dev/null || true
  fi
  echo "--- program output:"
  tail -20 "$work/lumetra.log" || true
  kill "$pid" 2>/dev/null || true
  exit 1
}
ok() {
  steps=$((steps + 1))
  echo "ok $steps - $*"
}
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
wait_for() {
  local id
  for _ in $(seq 1 150); do
    id=$(visible "$1")
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
wait_gone() {
  for _ in $(seq 1 150); do
    [ -z "$(visible "$1")" ] && return 0
    sleep 0.2
  done
  return 1
}
focus() {
  xdotool mousemove --window "$1" 20 20 windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
}
keys() {
  xdotool "$@"
  sleep 0.4
}
# Clicks the middle of a control given by its place inside the window's centred panel.
click_in_panel() {
  local win=$1 pw=$2 ph=$3 x=$4 y=$5 w h
  eval "$(xdotool getwindowgeometry --shell "$win")"
  w=$WIDTH
  h=$HEIGHT
  xdotool mousemove --window "$win" $(((w - pw) / 2 + x)) $(((h - ph) / 2 + y)) click 1
  sleep 0.5
}
# Waits for the window whose caption the window system shows is exactly the
# given one, leading blank included and nothing added after it.
window() {
  local id got w shown=""
  if id=$(wait_for "^$1\$"); then
    got=$(xdotool getwindowname "$id")
    if [ "$got" = "$1" ]; then
      echo "$id"
      return 0
    fi
  fi
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    shown+="'$(xdotool getwindowname "$w")' "
  done
  echo "no window captioned '$1'; the captions shown: $shown" >&2
  return 1
}
# A message box is answered with Enter, as a user does.
answer() {
  local box
  box=$(window "$1") || fail "no message box '$1'"
  focus "$box"
  keys key Return
  wait_gone "^$1\$" || fail "message box '$1' stayed open"
}

password=$(window ' Lumetra - Accesso') || fail "the password window did not appear"
ok "the password window appears"

focus "$password"
keys type --delay 40 'sbagliata'
keys key Return
answer 'Lumetra'
[ -n "$(visible '^ Lumetra - Accesso$')" ] || fail "a wrong password closed the password window"
[ -z "$(visible '^ Lumetra$')" ] || fail "a wrong password opened the start window"
ok "a wrong password keeps the password window"

focus "$password"
keys type --delay 40 '  LampadinaVerde '
keys key Return
start=$(window ' Lumetra') || fail "the right password did not open the start window"
wait_gone '^ Lumetra - Accesso$' || fail "the password window stayed after the right password"
ok "the right password replaces the password window with the start window"

click_in_panel "$start" 995 692 248 558 # CREA NUOVO ARCHIVIO
create=$(window ' Lumetra - Creazione nuovo archivio prompt') || fail "the new-archive window did not appear"
focus "$create"
keys type --delay 40 'Prove/e2e'
keys key Return
answer 'Informazione'
window ' Lumetra' >/dev/null || fail "creating an archive did not lead back to the start window"
[ -f "$work/Provee2e.gpt" ] || fail "Provee2e.gpt was not created (folder: $(ls "$work"))"
[ ! -s "$work/Provee2e.gpt" ] || fail "the new archive is not empty"
ok "a new archive is created, the slash swallowed"

click_in_panel "$start" 995 692 744 558 # APRI ARCHIVIO ESISTENTE
open=$(window ' Lumetra - Apertura archivio prompt') || fail "the open-archive window did not appear"
focus "$open"
keys key Home
keys key Return
editor=$(window ' Lumetra - Gestione archivio prompt') || fail "the editor did not open"
ok "the archive opens in the editor"

focus "$editor"
keys type --delay 30 'Ricetta della nonna'
keys key Return
keys type --delay 30 'Cucina'
keys key Return
keys type --delay 30 'Anna'
keys key Return
keys key Return # the date keeps today's
keys type --delay 30 'Scrivi una ricetta.'
keys key Tab
keys type --delay 30 'Idee per la cena'
keys key ctrl+s
answer 'Informazione'
size=$(stat -c %s "$work/Provee2e.gpt")
[ "$size" -eq 5740 ] || fail "the archive holds $size bytes after one save"
head -c 19 "$work/Provee2e.gpt" | grep -q 'Ricetta della nonna' || fail "the saved card has another title"
ok "a card typed in the editor is saved as card 1"

# A second archive, made by the command line, which runs alone beside the
# running program; then the quick search asked for from outside finds its
# card and Enter puts the prompt on the clipboard.
printf '[{"title": "Itinerario a Lisbona", "prompt": "Prepara un itinerario di tre giorni a Lisbona.", "category": "Viaggi"}]' >"$work/viaggi.json"
./lumetra import Viaggi "$work/viaggi.json" >"$work/import.log" 2>&1 || fail "the import beside the running program: $(cat "$work/import.log")"
[ -n "$(visible '^ Lumetra - Gestione archivio prompt$')" ] || fail "the import touched the running program's windows"
printf 'prima' | xclip -selection clipboard
status=0
# With the startup identifier a launcher gives, which the running program takes over.
DESKTOP_STARTUP_ID="e2e-lanciatore-1_TIME1000" timeout 60 ./lumetra --ricerca-rapida >>"$work/lumetra.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "lumetra --ricerca-rapida handing over ended with status $status"
kill -0 "$pid" 2>/dev/null || fail "the running program ended"
quick=$(window ' Ricerca rapida') || fail "the quick search did not open in the running program"
ok "lumetra --ricerca-rapida opens the quick search of the running program and ends with status 0"

focus "$quick"
keys type --delay 40 'lisbona'
sleep 0.5
keys key Return
wait_gone '^ Ricerca rapida$' || fail "Enter did not close the quick search"
copied=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
[ "$copied" = "Prepara un itinerario di tre giorni a Lisbona." ] || fail "the clipboard holds '$copied'"
ok "typing finds the card of the other archive, Enter copies its prompt and closes the window"

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "$steps passed, 0 failed"
