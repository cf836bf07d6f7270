#!/usr/bin/env bash
# The window's title in real terminal emulators, as a player meets it: each
# runs an interactive bash that sets no title of its own, the player starts
# the game there, stops it with Ctrl-Z, continues it with fg and quits, and
# the title is read (xdotool getwindowname) at each step. Where the terminal
# keeps a title stack (xterm) the player's own title comes back; where it has
# none (rxvt-unicode, st), the game's title does not stay: the window is
# named after the player's shell. All of it twice: in the game's Latin
# edition, and in its Cyrillic one (started with LANG=bg_BG.UTF-8), whose
# title the terminals show in UTF-8, as they run in a UTF-8 locale like a
# player's (xterm takes titles in UTF-8 only when told: utf8Title).
#
#   xvfb-run -a tests/emulators/titles.sh GAME      (make test-emulators)
set -euo pipefail

game=$(realpath "${1:?usage: $0 GAME}")
start_game="" # what the player types to start it, and the title it sets:
game_title="" # set for each edition below
passed=0
failed=0
# The summary line, however the script ends: a step that fails unforeseen
# counts as a failure of its own.
summary() {
    local status=$?
    if [[ $status -ne 0 && $failed -eq 0 ]]; then
        echo "FAILED: the tests stopped early (status $status)"
        failed=1
    fi
    echo "$passed passed, $failed failed"
}
trap summary EXIT

# Waits up to 10 s for the window's title to be $2; says what it is if not.
title_becomes() {
    local window=$1 expected=$2 step=$3 title=""
    for _ in $(seq 100); do
        title=$(xdotool getwindowname "$window" 2>/dev/null || true)
        [[ $title == "$expected" ]] && return 0
        sleep 0.1
    done
    echo "    $step: the title is \"$title\", not \"$expected\""
    return 1
}

type_line() {
    xdotool type --delay 20 "$1" && xdotool key Return
}

# Gives the window the keyboard. A window is found the moment it exists,
# maybe before the server has mapped it, and X then refuses the focus
# (BadMatch): asked again until it takes it.
focus() {
    for _ in $(seq 100); do
        xdotool windowfocus --sync "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "    the window never took the keyboard"
    return 1
}

# play NAME TITLE_WHEN_GONE EMULATOR_COMMAND... (with OWN for its title)
play() {
    local name=$1 when_gone=$2
    shift 2
    local own="A title of the player's own, number $((passed + failed + 1))"
    local command=("${@/OWN/$own}")
    LC_ALL=C.UTF-8 SHELL=/bin/bash "${command[@]}" \
        env -u LC_ALL -u LANGUAGE -u LC_MESSAGES LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i >/dev/null 2>&1 &
    local emulator=$!
    local window
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$own\$" | head -n 1) || true
    local ok=true
    if [[ -z $window ]]; then
        echo "    no window came up"
        ok=false
    elif ! focus "$window"; then
        ok=false
    else
        [[ $when_gone == own ]] && when_gone=$own
        title_becomes "$window" "$own" "before the game" || ok=false
        type_line "$start_game" || ok=false
        title_becomes "$window" "$game_title" "while it runs" || ok=false
        xdotool key ctrl+z || ok=false
        title_becomes "$window" "$when_gone" "while it is stopped (Ctrl-Z)" || ok=false
        type_line fg || ok=false
        title_becomes "$window" "$game_title" "once it is continued (fg)" || ok=false
        type_line 3 || ok=false
        title_becomes "$window" "$when_gone" "once it has ended (3)" || ok=false
        type_line exit || true
    fi
    kill "$emulator" 2>/dev/null || true
    wait "$emulator" 2>/dev/null || true
    if $ok; then
        echo "ok: $name"
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        failed=$((failed + 1))
    fi
}

# The window titles of both editions, Latin first, from the tests' one copy
# of the game's texts.
mapfile -t window_titles < <(sed -n 's/^ *\.window_title = "\(.*\)",$/\1/p' "$(dirname "$0")/../support/texts.h")
[[ ${#window_titles[@]} -eq 2 ]] || { echo "FAILED: no window titles in tests/support/texts.h"; exit 1; }

for edition in Latin Cyrillic; do
    if [[ $edition == Latin ]]; then
        start_game=$game
        game_title=${window_titles[0]}
    else
        start_game="LANG=bg_BG.UTF-8 $game"
        game_title=${window_titles[1]}
    fi
    play "xterm (a title stack), $edition" own xterm -xrm 'XTerm*utf8Title: true' -T OWN -e
    play "rxvt-unicode (no title stack), $edition" bash urxvt -title OWN -e
    play "st (no title stack), $edition" bash st -t OWN -e
done

[[ $failed -eq 0 ]]
