# cmake -DNM=<nm> -DOBJECTS=<a|b|...> -P CheckPathSymbols.cmake
# Every symbol the x86-64-v3 objects define for the linker lies in namespace pathV3. Anything else
# (an inline function or a template instance outside it) may be merged with the baseline's copy, and
# the baseline would then run v3 instructions on processors without them.
string(REPLACE "|" ";" objects "${OBJECTS}")
set(strays "")
foreach(object IN LISTS objects)
  execute_process(COMMAND "${NM}" --defined-only --extern-only "${object}"
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REPLACE "\n" ";" lines "${symbols}")
  foreach(line IN LISTS lines)
    # The personality routine's reference is data, the same in every object.
    if(line STREQUAL "" OR line MATCHES "6pathV3" OR line MATCHES " DW\\.ref\\.__gxx_personality_v0$")
      continue()
    endif()
    list(APPEND strays "${object}: ${line}")
  endforeach()
endforeach()
list(LENGTH objects count)
if(count EQUAL 0)
  message(FATAL_ERROR "no objects given")
endif()
if(strays)
  string(REPLACE ";" "\n" strays "${strays}")
  message(FATAL_ERROR "symbols outside namespace pathV3:\n${strays}")
endif()
message(STATUS "${count} objects, every symbol in pathV3")
