# Compiler settings shared by every target of ours (not by the JUCE library).

find_program(QM_CCACHE ccache)
if(QM_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${QM_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${QM_CCACHE}")
endif()

include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" QM_HAVE_LLD)
if(QM_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(NOT QM_SANITIZER STREQUAL "")
  add_compile_options(-fsanitize=${QM_SANITIZER} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${QM_SANITIZER})
  if(QM_SANITIZER MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()

# Our own code: warnings on, arithmetic as written (no fast-math anywhere).
function(qm_warnings target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
