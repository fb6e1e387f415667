# vision_add_library(<Name> DESCRIPTION <text> SOURCES <files...>)
#
# One deliverable of the suite: a SHARED library lib<Name>.so with SONAME
# lib<Name>.so.1 in <build>/lib, compiled with hidden visibility. The folder's
# exports.txt lists the exported API, one symbol a line (C++ symbols in their
# demangled form, parameter types included; a library may split it over
# several exports*.txt files); it becomes the linker's version script, so
# nothing else leaves the library, and a test compares it with what `nm -D`
# finds.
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

  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${map})
  target_compile_definitions(${name} PRIVATE ${upper}_BUILDING=1)
  target_include_directories(${name}
    PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/visionsuite>
    PRIVATE ${PROJECT_SOURCE_DIR}/common ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
  if(NOT VISION_SANITIZE AND NOT VISION_TSAN)
    target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  endif()
  set_property(GLOBAL APPEND PROPERTY VISION_LIBRARIES ${name})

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
