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

# omk_test_tables(<set...>): the object library of TestDb::registerLayerSchema() for one set
# of tables (tests/support/schema/LayerSchema.cpp), made once per set: the libraries whose
# tables a test program's companies have, or ALL for the whole program's.
function(omk_test_tables out)
  string(JOIN _ set ${ARGN})
  set(target omk_tables_${set})
  if(NOT TARGET ${target})
    add_library(${target} OBJECT ${CMAKE_SOURCE_DIR}/tests/support/schema/LayerSchema.cpp)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    target_compile_options(${target} PRIVATE ${OMK_WARNINGS})
    foreach(lib ${ARGN})
      string(TOUPPER ${lib} upper)
      target_compile_definitions(${target} PRIVATE OMK_TABLES_${upper})
    endforeach()
    if(ARGN STREQUAL "ALL")
      target_link_libraries(${target} PRIVATE omk_testsupport omk_all)
    else()
      target_link_libraries(${target} PRIVATE omk_testsupport ${ARGN})
    endif()
  endif()
  set(${out} ${target} PARENT_SCOPE)
endfunction()

# omk_tests(LIBS <libs...> TABLES <libs...> [COMPANY <programs...>]): every tst_*.cpp of the
# folder is one test program, linking the libraries of the layer it tests (LIBS) and the test
# support; its companies have the tables of TABLES (the tested layer's and those under it).
# The COMPANY programs test code that reaches the tables of the layers above (a branch is
# deleted only when no invoice carries it): their companies have every table, and they link
# the libraries that define them. A program that includes AllSubsystems.h opens the whole
# program's windows: it links every subsystem (omk_all) and its companies have every table.
function(omk_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;TABLES;COMPANY" ${ARGN})
  omk_test_tables(layer_tables ${ARG_TABLES})
  set(company_libs core shell ledger commercial integration)
  omk_test_tables(company_tables ${company_libs})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src ${tests})
    get_filename_component(tname ${src} NAME_WE)
    add_executable(${tname} ${src})
    # A test program's own code is fixtures and checks, run once: -O1 compiles it about a third
    # faster, while the libraries it tests keep the build's own optimisation.
    target_compile_options(${tname} PRIVATE ${OMK_WARNINGS} "$<$<CONFIG:RelWithDebInfo>:-O1>")
    target_compile_definitions(${tname} PRIVATE OMK_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
    file(READ ${src} text)
    if(text MATCHES "#include \"AllSubsystems.h\"")
      omk_test_tables(tables ALL)
      set(libs omk_all omk_testsupport_night)
    elseif(tname IN_LIST ARG_COMPANY)
      set(tables ${company_tables})
      set(libs ${ARG_LIBS} ${company_libs})
    else()
      set(tables ${layer_tables})
      set(libs ${ARG_LIBS})
    endif()
    target_link_libraries(${tname} PRIVATE ${tables} omk_testsupport ${libs} Qt6::Test)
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
