#!/bin/bash
# The bash completion offers what each place of the command line takes: the values of --sort
# and --order, files after --script and --names, folders for FOLDER (also after "--"), and
# no folder after --undo or --history, nor where --names gives the names.   completion_test.sh SOURCE_FOLDER
set -u
export LC_ALL=C
SOURCE=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
mkdir Photos -- --odd
touch upper.txt
# compopt answers only inside a completion run; the function asks it quietly.
source "$SOURCE/res/completion/quillet.bash"

FAILED=0
# words typed (the last one is being completed) | what is offered, sorted
while IFS='|' read -r WORDS EXPECTED; do
    read -r -a COMP_WORDS <<<"$WORDS"
    case $WORDS in *' ') COMP_WORDS+=("") ;; esac
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quillet
    GOT=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ *$//')
    if [ "$GOT" != "$EXPECTED" ]; then
        echo "FAIL: [$WORDS] offers \"$GOT\", expected \"$EXPECTED\""
        FAILED=1
    fi
done <<'CASES'
quillet --sort |date disk name natural size
quillet --sort na|name natural
quillet --order |list plan
quillet --script up|upper.txt
quillet --names up|upper.txt
quillet --script upper.txt Pho|Photos
quillet -- --o|--odd
quillet --undo |
quillet --undo 3 |
quillet --history |
quillet --script upper.txt --names - |
quillet --names - --script upper.txt |
quillet --names - --q|--quiet
CASES
exit $FAILED
