# JUCE's modules are compiled once, into qm_juce; everything else links only that library.
# Linking the juce:: module targets anywhere else would compile JUCE a second time.

find_package(JUCE 7.0.5 CONFIG REQUIRED)

set(QM_BOX_KEY "3e5332c04f899611a1f0e4557545b21d" CACHE STRING
    "Key of the resource box cipher: 16 bytes as 32 hex digits")

add_library(qm_juce STATIC "${CMAKE_CURRENT_LIST_DIR}/juce_library.cpp")
target_link_libraries(qm_juce
  PRIVATE
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_cryptography
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_devices
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_audio_utils
    juce::pkgconfig_JUCE_IMG_LINUX_DEPS
  PUBLIC
    juce::juce_recommended_config_flags)

# Every JUCE option lives here, once: a mismatch between translation units changes class layouts.
target_compile_definitions(qm_juce PUBLIC
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=1
  JUCE_USE_FLAC=0
  JUCE_USE_OGGVORBIS=0
  JUCE_ALSA=1
  JUCE_JACK=1
  JUCE_JACK_CLIENT_NAME="${QM_PRODUCT_NAME}"
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_USE_XRANDR=1
  JUCE_USE_XINERAMA=1
  # Leaked objects and failed assertions (a look-and-feel still in use when it goes, among them)
  # are reported on stderr in every build type, so the end-to-end run sees them.
  JUCE_CHECK_MEMORY_LEAKS=1
  JUCE_LOG_ASSERTIONS=1
  DONT_SET_USING_JUCE_NAMESPACE=1)

# Re-export what the module targets give their users (module availability, include folders).
target_compile_definitions(qm_juce INTERFACE $<TARGET_PROPERTY:qm_juce,COMPILE_DEFINITIONS>)
target_include_directories(qm_juce SYSTEM INTERFACE $<TARGET_PROPERTY:qm_juce,INCLUDE_DIRECTORIES>)

# The modules' own system libraries reach users through the PRIVATE links above (static library);
# curl is loaded by juce_core only when JUCE_USE_CURL is on, so it is named here.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QM_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(qm_juce PUBLIC PkgConfig::QM_CURL)

# JUCE's curl code (in juce_core) calls curl_easy_getinfo with CURLINFO_CONTENT_LENGTH_DOWNLOAD,
# deprecated by the curl the distribution ships; the warning is JUCE's to mend, not ours, and is
# silenced in that one translation unit only.
get_target_property(qm_juce_module_sources juce::juce_core INTERFACE_SOURCES)
foreach(source IN LISTS qm_juce_module_sources)
  if(source MATCHES "/juce_core\\.cpp$")
    set_source_files_properties("${source}" TARGET_DIRECTORY qm_juce PROPERTIES
                                COMPILE_OPTIONS "-Wno-deprecated-declarations")
  endif()
endforeach()
