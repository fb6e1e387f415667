# Writes <lower>_symbols.h: the dynamic symbol name of every export of a built
# library, so a C host or a ctypes user can dlsym any export, C++ linkage
# included, without knowing the compiler's name mangling. Run after linking:
#   cmake -DLIBRARY=<lib.so> -DNAME=<Name> -DEXPORTS=<exports*.txt;...>
#         -DNM=<nm> -DOUTPUT=<header> -P SymbolHeader.cmake
# The exports lists hold the names as `nm -D -C` prints them; `nm -D -p` and
# `nm -D -p -C` list the same symbols in the same (symbol table) order, which
# pairs each printed name with its symbol.
cmake_minimum_required(VERSION 3.25)

function(nm_names out)
  execute_process(COMMAND ${NM} -D --defined-only -p ${ARGN} ${LIBRARY}
                  OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
  endif()
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(names "")
  foreach(line IN LISTS text)
    if(line MATCHES "^[0-9a-fA-F]* [A-Za-z] (.*)$")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

nm_names(symbols)
nm_names(printed -C)

string(TOUPPER ${NAME} upper)
string(TOLOWER ${NAME} lower)
set(defines "")
set(table "")
set(used "")
set(count 0)
foreach(f IN LISTS EXPORTS)
  file(STRINGS ${f} lines)
  foreach(export IN LISTS lines)
    string(STRIP "${export}" export)
    if(export STREQUAL "" OR export MATCHES "^#")
      continue()
    endif()
    list(FIND printed "${export}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${LIBRARY} does not export ${export}, listed in ${f}")
    endif()
    list(GET symbols ${at} symbol)
    string(REGEX REPLACE "\\(.*" "" id "${export}")
    # Overloads share a name: the second and later get _2, _3, ...
    set(base ${id})
    set(n 1)
    while(id IN_LIST used)
      math(EXPR n "${n} + 1")
      set(id ${base}_${n})
    endwhile()
    list(APPEND used ${id})
    math(EXPR count "${count} + 1")
    string(APPEND defines "/* ${export} */\n#define ${upper}_SYMBOL_${id} \"${symbol}\"\n")
    string(APPEND table " \\\n    X(${id}, \"${export}\", \"${symbol}\")")
  endforeach()
endforeach()

file(WRITE ${OUTPUT}.tmp "/*
 * ${lower}_symbols.h - the dynamic symbol name of each export of lib${NAME}.so,
 * written from the built library (nm -D) for the exports it lists. A host that
 * looks exports up by name (dlsym, ctypes) uses these strings; C-linkage
 * exports have their plain name, C++-linkage ones their mangled name.
 *
 *   void *lib = dlopen(\"lib${NAME}.so.1\", RTLD_NOW);
 *   void *f = dlsym(lib, ${upper}_SYMBOL_<export name>);
 *
 * ${upper}_SYMBOLS(X) expands X(name, declaration, symbol) once per export.
 * Generated at build time: do not edit.
 */
#ifndef ${upper}_SYMBOLS_H
#define ${upper}_SYMBOLS_H

#define ${upper}_SYMBOL_COUNT ${count}

${defines}
#define ${upper}_SYMBOLS(X)${table}

#endif /* ${upper}_SYMBOLS_H */
")
# Rewritten only when it changes, so dependents do not rebuild on every link.
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT}.tmp ${OUTPUT})
file(REMOVE ${OUTPUT}.tmp)
