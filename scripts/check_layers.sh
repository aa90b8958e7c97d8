#!/usr/bin/env bash
# Checks every include line under src/ against the layering of the parts:
#   platform <- settings <- forum <- prefs   (the logic: no curses)
#   screen                                    (the kit: only screen/, the only curses user)
#   marking                                   (anything but driver/)
#   driver, main.cpp                          (on top)
# Prints each line that breaks the rule; exits 1 when there is one.
set -u
src="${1:-$(dirname "$0")/../src}"
cd "$src" || exit 2

allowed() { # part of the including file, part included
    case "$1" in
    platform) [[ $2 == platform ]] ;;
    settings) [[ $2 == platform || $2 == settings ]] ;;
    forum) [[ $2 == platform || $2 == settings || $2 == forum ]] ;;
    prefs) [[ $2 == platform || $2 == settings || $2 == forum || $2 == prefs ]] ;;
    screen) [[ $2 == screen ]] ;;
    marking) [[ $2 != driver ]] ;;
    driver | main.cpp) true ;;
    *) false ;;
    esac
}

bad=0
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest#*:}
    part=${file%%/*}
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(n?cursesw?|ncursesw/[a-z]+|panelw?|menuw?|formw?|term)\.h\> ]]; then
        [[ $part == screen ]] && continue
    elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z_]+)/ ]]; then
        allowed "$part" "${BASH_REMATCH[1]}" && continue
    else
        continue # a system header, or a file of the same folder
    fi
    echo "layering: $hit"
    bad=1
done < <(grep -rn --include='*.cpp' --include='*.h' -E '^[[:space:]]*#[[:space:]]*include' .  | sed 's|^\./||')
exit $bad
