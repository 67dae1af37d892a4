# qm_glob(<out> <patterns...>): the files the patterns match, found again at each build. Matching
# none stops the configure: a lost or moved file must not drop out of the build without a word.
function(qm_glob out)
  file(GLOB found CONFIGURE_DEPENDS ${ARGN})
  if(NOT found)
    string(REPLACE ";" " " patterns "${ARGN}")
    message(FATAL_ERROR "No file matches ${patterns}")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# qm_add_folders(<folders...>): add_subdirectory for each listed folder, in order. A folder that
# is missing or lacks its CMakeLists.txt stops the configure. A macro, so that the folders see the
# caller's variables as add_subdirectory would.
macro(qm_add_folders)
  foreach(qm_folder IN ITEMS ${ARGN})
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${qm_folder}/CMakeLists.txt")
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${qm_folder} has no CMakeLists.txt")
    endif()
    add_subdirectory(${qm_folder})
  endforeach()
  unset(qm_folder)
endmacro()

# qm_layer(<target> [DIRS <subfolders...>] DEPS <targets...>): one static library from the .cpp
# files of the current folder and of the listed subfolders (not subfolders that are layers of
# their own). Each listed subfolder must hold sources, and the layer at least one .cpp file.
function(qm_layer target)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(dir IN LISTS ARG_DIRS)
    qm_glob(listed "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(FILTER listed INCLUDE REGEX "\\.cpp$")
    list(APPEND sources ${listed})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "The layer ${target} finds no .cpp file in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  qm_warnings(${target})
  # Includes are written from the repository root: #include "framework/runtime/Utilities.h".
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/generated")
endfunction()

# qm_test(<name> LIBS <targets...> [LABELS <labels...>] [SOURCES <files...>] [OWN_MAIN]): one
# GoogleTest program from the .cpp files of the current folder (or the given sources).
# OWN_MAIN: the sources bring main(). JUCE_MAIN: main() starts JUCE's message manager and runs
# the tests on the message thread (tests/support/MessageLoop.h pumps it). In a program that links
# JUCE every failed JUCE assertion fails the test that hit it, or the program
# (support/JuceAssertionWatch.h).
# Label "tsan" puts it into the ThreadSanitizer run of CI; "e2e" and "nosan" keep it out of the
# sanitizer runs.
function(qm_test name)
  cmake_parse_arguments(ARG "OWN_MAIN;JUCE_MAIN" "" "LIBS;LABELS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    qm_glob(sources "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qm_test_support GTest::gtest GTest::gmock)
  qm_links_juce(juce ${ARG_LIBS})
  if(ARG_JUCE_MAIN)
    target_link_libraries(${name} PRIVATE qm_test_juce_main)
  elseif(ARG_OWN_MAIN)
    if(juce)
      target_link_libraries(${name} PRIVATE qm_juce_assertion_watch)
    endif()
  elseif(juce)
    target_link_libraries(${name} PRIVATE qm_test_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  qm_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "${ARG_LABELS}")
  if("tsan" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY QM_TSAN_TESTS ${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY QM_ALL_TESTS ${name})
endfunction()

# qm_benchmark(<name> LIBS <targets...> [MESSAGE_THREAD_ELSEWHERE]): one Google Benchmark program
# from the folder's .cpp files. One that links JUCE runs its benchmarks on JUCE's message thread
# (MESSAGE_THREAD_ELSEWHERE: beside it, as the audio thread runs) and fails on any failed JUCE
# assertion (bench/BenchmarkMain.cpp).
function(qm_benchmark name)
  cmake_parse_arguments(ARG "MESSAGE_THREAD_ELSEWHERE" "" "LIBS" ${ARGN})
  qm_glob(sources "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  qm_links_juce(juce ${ARG_LIBS})
  if(juce AND ARG_MESSAGE_THREAD_ELSEWHERE)
    target_link_libraries(${name} PRIVATE qm_benchmark_main_elsewhere)
  elseif(juce)
    target_link_libraries(${name} PRIVATE qm_benchmark_main)
  else()
    target_link_libraries(${name} PRIVATE benchmark::benchmark_main)
  endif()
  qm_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY QM_BENCHMARKS ${name})
endfunction()

# qm_links_juce(<out> <targets...>): whether any of the targets links JUCE (qm_juce), directly or
# through the libraries it links.
function(qm_links_juce out)
  set(pending ${ARGN})
  set(seen)
  while(pending)
    list(POP_FRONT pending target)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" target "${target}")
    if(target STREQUAL "qm_juce")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${target} AND NOT target IN_LIST seen)
      list(APPEND seen ${target})
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
      if(links)
        list(APPEND pending ${links})
      endif()
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()
