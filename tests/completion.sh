#!/bin/bash
# The bash completion, sourced and asked as bash asks it: each row is the
# words typed so far, and what completes the last. Then its lists, written
# by hand, against the program's: the options that --help lists from the
# table of options, and the languages and classes that errors name.
# usage: completion.sh CAESAR
set -u
caesar=$(realpath "${1:?usage: completion.sh CAESAR}")
source "$(dirname "$0")/../packaging/caesar.bash-completion"
cd "$(mktemp -d)" && touch note.txt notes.md
failed=0
check() {
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _caesar
    local got="${COMPREPLY[*]}"
    if [[ $got != "$want" ]]; then
        echo "FAIL '${COMP_WORDS[*]}': got '$got', expected '$want'"
        failed=1
    fi
}
check '--guess' caesar --gu
check '--json' caesar -g --j
check '--digits --decrypt' caesar --d
check 'fr fi' caesar -g -l f
check 'fr,de fr,da' caesar -g -l fr,d
check 'ru,uk' caesar -g -l ru,u
check 'en es el' caesar -g --language = e
check '[:digit:]' caesar -a '[:d'
check '[:ru:] [:ru32:]' caesar -a '[:r'
check '[:sr:]' caesar -a '[:s'
check 'note.txt notes.md' caesar 3 note
check 'note.txt' caesar -g note.t

# What completes the last word, sorted.
completed() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _caesar
    printf '%s\n' "${COMPREPLY[@]}" | sort
}
# Lines such as "  -a, --alphabet=SET  ..." and "      --digits  ...":
# the short name, and the long one with a = where it takes an argument.
options=$("$caesar" --help | sed -nE 's/^  (-[[:alnum:]], |    )(--[[:alnum:]-]+)(=[A-Z]+)?  .*/\1\2\3/p' |
    sed -E 's/, / /; s/=[A-Z]+$/=/' | tr -s ' ' '\n' | grep . | sort)
# "unknown language '?': the languages are en fr ..."
languages=$("$caesar" -g -l '?' 2>&1 | sed -nE "s/.*the languages are //p" | tr ' ' '\n' | sort)
# "unknown class '[:?:]': the classes are [:lower:], ... and the scripts ..."
classes=$("$caesar" -a '[:?:]' 1 2>&1 | grep -oE '\[:[[:alnum:]]+:\]' | sort)
same() {
    if [[ -z $2 || $2 != "$3" ]]; then
        echo "FAIL $1: the completion offers" $3 "but caesar has" $2
        failed=1
    fi
}
same options "$options" "$(completed caesar -)"
same languages "$languages" "$(completed caesar -g -l '')"
same classes "$classes" "$(completed caesar -a '')"
((failed == 0)) && echo "completion: every row passed"
exit "$failed"
