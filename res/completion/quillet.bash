# bash completion for quillet: options, files for --script and --names, folders otherwise.
_quillet() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    # Once "--" has ended the options, every word is the folder; --undo takes only a batch id
    # and --history nothing, so no folder is offered after them.
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == --undo || ${COMP_WORDS[i]} == --history ]]; then
            COMPREPLY=()
            return
        fi
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return
        fi
    done
    case $prev in
        --script|--names|--screenshot)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        --sort)
            mapfile -t COMPREPLY < <(compgen -W "name disk natural date size" -- "$cur")
            return
            ;;
        --order)
            mapfile -t COMPREPLY < <(compgen -W "list plan" -- "$cur")
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--help -h --version --script --names --sort --order --apply --quiet --undo --history --screenshot --" -- "$cur")
        return
    fi
    # Names from a file take the place of the folder.
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == --names ]] && return
    done
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
}
complete -F _quillet quillet
