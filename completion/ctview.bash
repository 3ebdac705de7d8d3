# bash completion for ctview                               -*- shell-script -*-
#
# ctview finds its file without regard to case, folder by folder, as the old system did, so the
# name is completed the same way: "br" completes to brief.txt in a folder that holds BRIEF.TXT.
# A name typed in lower case stays in lower case wherever that still names one entry alone;
# otherwise, and for any letter typed in upper case, the entry's own spelling is offered.
# Colour-text files (.txt) come first, then folders, then any other file.

# _ctview_dequote WORD: WORD as the shell will pass it, for the quoting a user types while
# completing (a leading quote, backslashes).
_ctview_dequote() {
    local word=$1 plain= i
    [[ $word == [\'\"]* ]] && word=${word:1}
    for ((i = 0; i < ${#word}; i++)); do
        [[ ${word:i:1} == \\ ]] && ((i++))
        plain+=${word:i:1}
    done
    printf '%s' "$plain"
}

# _ctview_entry_ignoring_case FOLDER NAME: the entry of FOLDER that is NAME, or else the first
# that equals it without regard to case; nothing when none does.
_ctview_entry_ignoring_case() {
    local folder=$1 name=$2 path entry
    if [[ -e $folder$name ]]; then
        printf '%s' "$name"
        return
    fi
    for path in "$folder".* "$folder"*; do
        entry=${path##*/}
        if [[ -e $path && $entry != . && $entry != .. && ${entry,,} == "${name,,}" ]]; then
            printf '%s' "$entry"
            return
        fi
    done
    return 1
}

# _ctview_real_folder TYPED: the folder that TYPED (ending in "/", or empty for the working
# folder) names on disk, each part found as ctview finds it; "~/" is the home folder.
_ctview_real_folder() {
    local typed=$1 real= part entry
    if [[ $typed == "~/"* ]]; then
        real=$HOME/
        typed=${typed#"~/"}
    elif [[ $typed == /* ]]; then
        real=/
        typed=${typed#/}
    fi
    while [[ -n $typed ]]; do
        part=${typed%%/*}
        typed=${typed#*/}
        if [[ -z $part || $part == . || $part == .. ]]; then
            entry=$part
        else
            entry=$(_ctview_entry_ignoring_case "${real:-./}" "$part") || return 1
        fi
        real+=$entry/
    done
    printf '%s' "$real"
}

# _ctview_files WORD FIRST [AS_TYPED]: fills COMPREPLY with the entries whose names begin
# with WORD's last part without regard to case; the names that match the glob FIRST (lower
# case) come first. With AS_TYPED, the name is one that ctview looks up: its folders are found
# without regard to case too, and a name is offered in lower case where that is unambiguous.
_ctview_files() {
    local word folder base real path name lower offered
    local -a first=() folders=() others=()
    local -A spellings=()
    word=$(_ctview_dequote "$1")
    folder=${word%"${word##*/}"}
    base=${word##*/}
    if [[ -n ${3:-} ]]; then
        real=$(_ctview_real_folder "$folder") || return
    else
        real=$folder
        [[ $real == "~/"* ]] && real=$HOME/${real#"~/"}
    fi
    local -a paths=("${real:-./}"*)
    if [[ $base == .* ]] && ! shopt -q dotglob; then
        paths+=("${real:-./}".*)
    fi
    for path in "${paths[@]}"; do
        name=${path##*/}
        lower=${name,,}
        [[ -e $path || -L $path ]] && [[ $name != . && $name != .. ]] || continue
        spellings[$lower]=$((${spellings[$lower]:-0} + 1))
    done
    for path in "${paths[@]}"; do
        name=${path##*/}
        lower=${name,,}
        [[ -n ${spellings[$lower]:-} && $lower == "${base,,}"* ]] || continue
        offered=$name
        if [[ -n ${3:-} && $name != "$base"* && $base != *[[:upper:]]* && ${spellings[$lower]} == 1 ]]; then
            offered=$lower
        fi
        if [[ -d $path ]]; then
            # readline marks a folder it finds by the name offered; a lower-case name it cannot.
            if [[ -d ${folder/#"~/"/"$HOME/"}$offered ]]; then
                folders+=("$folder$offered")
            else
                folders+=("$folder$offered/")
            fi
        elif [[ $lower == $2 ]]; then
            first+=("$folder$offered")
        else
            others+=("$folder$offered")
        fi
    done
    COMPREPLY=("${first[@]}" "${folders[@]}" "${others[@]}")
    compopt -o filenames -o nosort 2>/dev/null
    if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == */ ]]; then
        compopt -o nospace 2>/dev/null
    fi
}

# The DOS code pages that --codepage reads.
_ctview_codepages='437 850 852 857 860 861 863 865 866'

_ctview() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} i
    COMPREPLY=()
    local options_end=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && options_end=1
    done
    if ((!options_end)); then
        case $prev in
        --help | --version) return ;;
        --page)
            # A page number is typed; "all" is the one word.
            COMPREPLY=($(compgen -W 'all' -- "$cur"))
            return
            ;;
        --codepage)
            COMPREPLY=($(compgen -W "$_ctview_codepages" -- "$cur"))
            return
            ;;
        --out)
            compopt -o filenames 2>/dev/null
            local IFS=$'\n'
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
        --png)
            # With --out, --png names no image: an option may follow.
            if [[ $cur != -* ]]; then
                _ctview_files "$cur" '*.png'
                return
            fi
            ;;
        --font)
            _ctview_files "$cur" '*.psf?(u)?(.gz)'
            return
            ;;
        esac
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--html --png --page --font --out --codepage --vga
                                     --help --version --' -- "$cur"))
            return
        fi
    fi
    _ctview_files "$cur" '*.txt' as-typed
}
complete -F _ctview ctview
