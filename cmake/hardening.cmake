# Every build gets the hardening Debian builds its packages with (dpkg-buildflags with
# hardening=+all): the programs read files and terminal input that nobody vouches for, and the
# package is the same build as the one the tests ran on.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)
# Not every compiler and target knows these two (-fcf-protection is x86 only).
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "ctview_has${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    add_compile_options(${flag})
  endif()
endforeach()

# The checked copies of fortify need the optimiser (without it glibc warns on every file), and
# under the sanitizers they would hide the very overflows the sanitizers are there to report.
# A compiler that defines a level of its own is overruled, so every build checks alike.
if(NOT CTVIEW_SANITIZE AND NOT CTVIEW_FUZZ)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()

# Relocations read-only after start-up, and every symbol bound at start-up so that the table
# of them can be read-only too.
add_link_options(LINKER:-z,relro LINKER:-z,now)
