# Precompiled headers. Qt's and the standard library's headers are most of what a source file
# of this project parses: OmkPrecompiled.h lists the common ones, the object library omk_pch
# compiles it once, and the programs, the tests and the libraries not built in batches reuse
# that one file. Reusing needs the same compiler flags and Qt module definitions everywhere, which the
# build has (GCC refuses a header that does not fit and says so under -Winvalid-pch, and the
# source then compiles from the plain headers). -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds
# without it.

set(_omk_pch_source ${CMAKE_BINARY_DIR}/omk_pch.cpp)
if(NOT EXISTS ${_omk_pch_source})
  file(WRITE ${_omk_pch_source} "// The precompiled header's own target.\nnamespace {}\n")
endif()
add_library(omk_pch OBJECT ${_omk_pch_source})
set_target_properties(omk_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF)
target_link_libraries(omk_pch PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::Network
                                      Qt6::PrintSupport Qt6::SerialPort)
target_compile_options(omk_pch PRIVATE ${OMK_WARNINGS})
target_precompile_headers(omk_pch PRIVATE
  "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_CURRENT_LIST_DIR}/OmkPrecompiled.h>")

# Gives the precompiled header to every library and program below `dir` that compiles its
# files one by one. A unity build's batch parses Qt's headers once for eight files already:
# there, loading the large precompiled file costs about what it saves (a clean build of the
# core libraries took no less CPU time with it), while a file of its own compiles about a
# tenth to a fifth faster.
function(omk_reuse_precompiled_headers dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(unity ${t} UNITY_BUILD)
    if(NOT t STREQUAL omk_pch AND NOT unity
       AND type MATCHES "^(STATIC|SHARED|OBJECT)_LIBRARY$|^EXECUTABLE$")
      target_precompile_headers(${t} REUSE_FROM omk_pch)
      # The moc step's own file is all but empty where the sources include their moc output
      # (every test program): loading the large precompiled file took about five CPU seconds
      # of a compile that takes a twentieth of that without it, once per program.
      get_target_property(automoc ${t} AUTOMOC)
      if(automoc)
        get_target_property(bindir ${t} BINARY_DIR)
        set_source_files_properties(${bindir}/${t}_autogen/mocs_compilation.cpp
          TARGET_DIRECTORY ${t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    omk_reuse_precompiled_headers(${sub})
  endforeach()
endfunction()
