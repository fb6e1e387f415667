# vision_add_library(<Name> DESCRIPTION <text> SOURCES <files...>)
#
# One deliverable of the suite, made of two targets:
#   <Name>_objects  OBJECT library: every source compiled once, position
#                   independent, hidden visibility, <NAME>_BUILDING=1. Internal
#                   tests, fuzz targets and benchmarks link it to reach the
#                   units directly; it carries the include path of the units
#                   (include/, common/, the library's folder) and its compile
#                   definitions (PUBLIC, so a test sees the types as the library
#                   does).
#   <Name>          SHARED lib<Name>.so with SONAME lib<Name>.so.1 in
#                   <build>/lib, linked from those objects.
# The folder's exports*.txt files list the exported API, one symbol a line (C++
# symbols in their demangled form, parameter types included); together they
# become the linker's version script, so nothing else leaves the library, and
# a test compares them with what `nm -D` finds. After each link, the symbol
# name of every export of the built library goes into
# <build>/include/<name>_symbols.h (cmake/SymbolHeader.cmake), which installs
# with the public headers.
#
# In a fuzz build (VISION_FUZZ) the objects carry the fuzzer's coverage
# instrumentation and ASan/UBSan, so the fuzz targets link the same objects.
set(VISION_FUZZ_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)

function(vision_add_library name)
  cmake_parse_arguments(ARG "" "DESCRIPTION" "SOURCES" ${ARGN})
  string(TOUPPER ${name} upper)
  file(GLOB exports CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/exports*.txt)
  set(symbols "")
  foreach(f IN LISTS exports)
    file(STRINGS ${f} lines)
    list(APPEND symbols ${lines})
  endforeach()
  set(c_block "")
  set(cxx_block "")
  foreach(sym IN LISTS symbols)
    string(STRIP "${sym}" sym)
    if(sym STREQUAL "" OR sym MATCHES "^#")
      continue()
    endif()
    if(sym MATCHES "\\(")
      string(APPEND cxx_block "      \"${sym}\";\n")
    else()
      string(APPEND c_block "    ${sym};\n")
    endif()
  endforeach()
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  set(text "{\n  global:\n${c_block}")
  if(cxx_block)
    string(APPEND text "    extern \"C++\" {\n${cxx_block}    };\n")
  endif()
  string(APPEND text "  local: *;\n};\n")
  file(WRITE ${map}.tmp "${text}")
  configure_file(${map}.tmp ${map} COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${exports})

  set(objects ${name}_objects)
  add_library(${objects} OBJECT ${ARG_SOURCES})
  set_target_properties(${objects} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_definitions(${objects} PUBLIC ${upper}_BUILDING=1)
  target_include_directories(${objects}
    PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/common ${CMAKE_CURRENT_SOURCE_DIR})
  if(VISION_FUZZ)
    # Edge coverage only in the library units: tracing every comparison of
    # kernels that loop over all 256 gray levels and every pixel cost about
    # three quarters of the fuzzer's time. The harness keeps comparison tracing.
    target_compile_options(${objects} PRIVATE -fsanitize=fuzzer-no-link
                           -fno-sanitize-coverage=trace-cmp ${VISION_FUZZ_SANITIZE})
  endif()

  add_library(${name} SHARED $<TARGET_OBJECTS:${objects}>)
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    LINKER_LANGUAGE CXX
    LINK_DEPENDS ${map})
  target_include_directories(${name}
    INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
              $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/visionsuite>)
  target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
  if(VISION_FUZZ)
    target_link_options(${name} PRIVATE ${VISION_FUZZ_SANITIZE})
  elseif(NOT VISION_SANITIZE AND NOT VISION_TSAN)
    target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  endif()
  set_property(GLOBAL APPEND PROPERTY VISION_LIBRARIES ${name})

  string(TOLOWER ${name} lower)
  set(symbol_header ${PROJECT_BINARY_DIR}/include/${lower}_symbols.h)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${name}> -DNAME=${name}
            "-DEXPORTS=${exports}" -DNM=${CMAKE_NM} -DOUTPUT=${symbol_header}
            -P ${PROJECT_SOURCE_DIR}/cmake/SymbolHeader.cmake
    BYPRODUCTS ${symbol_header}
    VERBATIM)
  install(FILES ${symbol_header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/visionsuite)

  install(TARGETS ${name} EXPORT VisionSuiteTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/visionsuite)
  set(VISION_PC_NAME ${name})
  set(VISION_PC_DESCRIPTION "${ARG_DESCRIPTION}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in
                 ${CMAKE_BINARY_DIR}/pkgconfig/${name}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/${name}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
