# Shared helpers for the subsystem libraries, the programs and the tests.

include(${CMAKE_CURRENT_LIST_DIR}/TestCosts.cmake)

# Warnings are errors in the project's own code; Qt's and the C libraries' headers come in as
# system headers, whose warnings are not shown. -DOMK_WERROR=OFF builds through them.
option(OMK_WERROR "Make the compiler's warnings errors in the project's own code" ON)
set(OMK_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(OMK_WERROR)
  list(APPEND OMK_WARNINGS -Werror)
endif()

# A subsystem library compiles its sources in batches, each batch one translation unit: Qt's
# headers, most of what a source file parses, are parsed once per batch rather than once per
# file, which takes more than half off the libraries' compile time in a clean build. Helpers
# at file scope must then be named apart within one library (an anonymous namespace does not
# keep them apart).
option(OMK_UNITY_BUILD "Compile each subsystem library in batches of source files" ON)
set(OMK_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per batch of a unity build")

# omk_library(<name> [PUBLIC libs...] [PRIVATE libs...]): one library per subsystem folder.
# Sources are every .cpp/.h/.ui below the folder, so adding a window is adding its file pair.
# Between them the two lists name every library whose headers the folder includes, not only
# those that bring the others along; PUBLIC those that the folder's own headers include, which
# whoever includes them needs as well. scripts/check-layers.py holds the folders to that.
function(omk_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT srcs)
    set(srcs ${CMAKE_BINARY_DIR}/omk_empty.cpp)
    file(WRITE ${srcs} "// A subsystem whose code is yet to come.\nnamespace {}\n")
  endif()
  add_library(${name} STATIC ${srcs})
  # Ninja's moc step only knows the headers of its last run: when the list of sources
  # changes, its stamp is removed so that moc looks at the new headers too.
  set(listfile ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  string(REPLACE ";" "\n" content "${srcs}")
  set(old "")
  if(EXISTS ${listfile})
    file(READ ${listfile} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${listfile} "${content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${OMK_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  if(OMK_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON
                                             UNITY_BUILD_BATCH_SIZE ${OMK_UNITY_BATCH_SIZE})
  endif()
endfunction()

# omk_tests(<folder-lib> LIBS ...): every tst_*.cpp of the folder is one test program.
function(omk_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src ${tests})
    get_filename_component(tname ${src} NAME_WE)
    add_executable(${tname} ${src})
    # A test program's own code is fixtures and checks, run once: -O1 compiles it about a third
    # faster, while the libraries it tests keep the build's own optimisation.
    target_compile_options(${tname} PRIVATE ${OMK_WARNINGS} "$<$<CONFIG:RelWithDebInfo>:-O1>")
    target_compile_definitions(${tname} PRIVATE OMK_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${tname} PRIVATE omk_testsupport ${ARG_LIBS} Qt6::Test)
    add_test(NAME ${tname} COMMAND ${tname})
    # The keyboard roads and the window sweep take the platform from the caller: test.sh runs
    # them offscreen, then again on a virtual display, where focus, activation and window
    # frames are a real window system's. The other programs always run offscreen.
    if(tname MATCHES "^tst_(.*keys|.*roads|windowlayout)$")
      set(platform "")
    else()
      set(platform "QT_QPA_PLATFORM=offscreen;")
    endif()
    set_tests_properties(${tname} PROPERTIES
      ENVIRONMENT "${platform}LC_ALL=C.UTF-8"
      TIMEOUT 900)
    list(FIND OMK_TEST_COSTS ${tname} at)
    if(at GREATER_EQUAL 0)
      math(EXPR at "${at} + 1")
      list(GET OMK_TEST_COSTS ${at} cost)
      set_tests_properties(${tname} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()
