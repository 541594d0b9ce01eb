#!/bin/bash
# The bash completion, sourced and asked as bash asks it: each row is the
# words typed so far, and what completes the last.
set -u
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
check '--digits --decrypt' caesar --d
check 'fr' caesar -g -l f
check 'fr,de' caesar -g -l fr,d
check 'ru,uk' caesar -g -l ru,u
check 'en es el' caesar -g --language = e
check '[:digit:]' caesar -a '[:d'
check '[:ru:] [:ru32:]' caesar -a '[:r'
check 'note.txt notes.md' caesar 3 note
check 'note.txt' caesar -g note.t
((failed == 0)) && echo "completion: every row passed"
exit "$failed"
