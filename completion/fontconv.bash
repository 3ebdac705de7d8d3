# bash completion for fontconv                             -*- shell-script -*-
#
# fontconv takes the font bitmap and the pixel array to write as its two names, or one of its
# options alone. A "--" ends the options and is no name of its own.

_fontconv() {
    local cur=${COMP_WORDS[COMP_CWORD]} word i names=0 options_end=0
    COMPREPLY=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((!options_end)) && [[ $word == -- ]]; then
            options_end=1
        elif ((!options_end)) && [[ $word == --help || $word == --version ]]; then
            return
        else
            ((names++))
        fi
    done
    ((names < 2)) || return
    if ((names == 0 && !options_end)) && [[ $cur == --* ]]; then
        COMPREPLY=($(compgen -W '--help --version --' -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _fontconv fontconv
