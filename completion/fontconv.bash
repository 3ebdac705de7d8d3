# bash completion for fontconv                             -*- shell-script -*-
#
# fontconv takes the font bitmap and the pixel array to write as its two names, or --help or
# --version alone; --codepage N picks the code page of a code-page font file. A "--" ends
# the options and is no name of its own.

_fontconv() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} word i names=0
    local options_end=0 options=0
    COMPREPLY=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((!options_end)) && [[ $word == -- ]]; then
            options_end=1
        elif ((!options_end)) && [[ $word == --help || $word == --version ]]; then
            return
        elif ((!options_end)) && [[ $word == --codepage ]]; then
            options=1
            ((i++))
        else
            ((names++))
        fi
    done
    if ((!options_end)) && [[ $prev == --codepage ]]; then
        COMPREPLY=($(compgen -W '437 850 852 857 860 861 863 865 866' -- "$cur"))
        return
    fi
    ((names < 2)) || return
    if ((!options_end)) && [[ $cur == --* ]]; then
        if ((names == 0 && !options)); then
            COMPREPLY=($(compgen -W '--help --version --codepage --' -- "$cur"))
        else
            COMPREPLY=($(compgen -W '--codepage --' -- "$cur"))
        fi
        return
    fi
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _fontconv fontconv
