# bash completion for fontconv                             -*- shell-script -*-
#
# fontconv takes the font bitmap and the pixel array to write as its two names, or one of its
# options alone.

_fontconv() {
    local cur=${COMP_WORDS[COMP_CWORD]} i names=0
    COMPREPLY=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        --help | --version) return ;;
        *) ((names++)) ;;
        esac
    done
    ((names < 2)) || return
    if ((names == 0)) && [[ $cur == --* ]]; then
        COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _fontconv fontconv
