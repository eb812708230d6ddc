#!/bin/sh
# Every option that `quillet --help` names is in the man page and in both shell completions, and
# so is every value of --sort.   options_test.sh QUILLET_PROGRAM SOURCE_FOLDER
set -e
# Ranges such as [a-z] follow the locale: in Turkish "i" is not in it.
export LC_ALL=C
PROGRAM=$1
SOURCE=$2
HELP=$(QT_QPA_PLATFORM=offscreen "$PROGRAM" --help)
# The man page's source writes "-" as "\-".
MAN=$(sed 's/\\-/-/g' "$SOURCE/docs/quillet.1")
BASH_COMPLETION=$(cat "$SOURCE/res/completion/quillet.bash")
ZSH_COMPLETION=$(cat "$SOURCE/res/completion/_quillet")
FAILED=0
OPTIONS=$(echo "$HELP" | grep -oE '(^|[ [,(])--?[a-z][a-z-]*' | sed 's/^[ [,(]//' | sort -u)
[ -n "$OPTIONS" ] || { echo "FAIL: no option found in --help"; exit 1; }
for OPTION in $OPTIONS; do
    echo "$MAN" | grep -qE -- "(^|[^a-z-])$OPTION([^a-z-]|$)" || { echo "FAIL: the man page lacks $OPTION"; FAILED=1; }
    echo "$BASH_COMPLETION" | grep -qE -- "(^|[^a-z-])$OPTION([^a-z-]|$)" || { echo "FAIL: the bash completion lacks $OPTION"; FAILED=1; }
    echo "$ZSH_COMPLETION" | grep -qE -- "(^|[^a-z-])$OPTION([^a-z-]|$)" || { echo "FAIL: the zsh completion lacks $OPTION"; FAILED=1; }
done
# "--sort name|disk" in the help: each value is offered after --sort.
SORTS=$(echo "$HELP" | grep -oE -- '--sort [a-z|]+' | head -1 | cut -d' ' -f2 | tr '|' ' ')
for VALUE in $SORTS; do
    echo "$BASH_COMPLETION" | grep -A2 -- '--sort)' | grep -qw -- "$VALUE" || { echo "FAIL: the bash completion does not offer --sort $VALUE"; FAILED=1; }
    echo "$ZSH_COMPLETION" | grep -- "'--sort" | grep -qw -- "$VALUE" || { echo "FAIL: the zsh completion does not offer --sort $VALUE"; FAILED=1; }
    echo "$MAN" | grep -qx -- "\.B $VALUE" || { echo "FAIL: the man page does not describe --sort $VALUE"; FAILED=1; }
done
echo "options checked: $(echo $OPTIONS); --sort values: $SORTS"
exit $FAILED
