# Puts the suite into a scratch prefix, then builds and runs a small consumer
# project against it twice: through find_package(VisionSuite CONFIG) and
# through pkg-config; runs the installed visiontool without a library path,
# finds its man page, and imports the installed Python package.
#   -DPACKAGE=OFF  the prefix is `cmake --install` of the build tree
#   -DPACKAGE=ON   the prefix is the .deb of `cpack -G DEB`, unpacked with
#                  dpkg -x into a scratch root (its /usr)
file(REMOVE_RECURSE ${WORK_DIR})
set(flags "")
if(SANITIZE)
  set(flags "-fsanitize=address,undefined")
endif()

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGV}\n${out}\n${err}")
  endif()
endfunction()

if(PACKAGE)
  run(cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/cpack)
  file(GLOB deb ${WORK_DIR}/cpack/*.deb)
  list(LENGTH deb n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "cpack made ${n} .deb files: ${deb}")
  endif()
  run(dpkg-deb -x ${deb} ${WORK_DIR}/root)
  set(prefix ${WORK_DIR}/root/usr)
else()
  set(prefix ${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
endif()

# find_package
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${CC}
    "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_C_FLAGS=${flags}"
    "-DCMAKE_EXE_LINKER_FLAGS=${flags}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer_cxx)
run(${WORK_DIR}/build/consumer_c)
run(${WORK_DIR}/build/consumer_symbols)

# pkg-config, with the run path its README section gives
find_program(PKG_CONFIG pkg-config REQUIRED)
file(GLOB pcdir ${prefix}/lib*/pkgconfig ${prefix}/lib/*/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "${pcdir}")
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs Lumbro Vesmar
                OUTPUT_VARIABLE pc RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${PKG_CONFIG} --variable=libdir Lumbro
                OUTPUT_VARIABLE libdir OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know Lumbro or Vesmar")
endif()
separate_arguments(pc UNIX_COMMAND "${pc}")
separate_arguments(sflags UNIX_COMMAND "${flags}")
run(${CC} ${sflags} ${SOURCE_DIR}/consumer_c.c ${pc} -Wl,-rpath,${libdir} -o ${WORK_DIR}/consumer_pc)
run(${WORK_DIR}/consumer_pc)

# visiontool finds its libraries through its own run path ($ORIGIN/../lib).
if(TOOL)
  unset(ENV{LD_LIBRARY_PATH})
  execute_process(COMMAND ${READELF} -d ${prefix}/bin/visiontool OUTPUT_VARIABLE dyn)
  if(NOT dyn MATCHES "RUNPATH\\)[^\n]*\\[\\$ORIGIN/\\.\\./lib")
    message(FATAL_ERROR "the installed visiontool has no RUNPATH $ORIGIN/../lib:\n${dyn}")
  endif()
  run(${prefix}/bin/visiontool demo --out ${WORK_DIR}/demo)
  if(NOT EXISTS ${prefix}/share/man/man1/visiontool.1)
    message(FATAL_ERROR "no man page share/man/man1/visiontool.1 under ${prefix}")
  endif()
endif()
# The Python package, where it is built, imports from the tree with its
# extension finding the libraries through its own run path.
file(GLOB package_dirs ${prefix}/lib/python3*/*-packages/visionsuite)
if(package_dirs AND PYTHON)
  list(GET package_dirs 0 package_dir)
  get_filename_component(site ${package_dir} DIRECTORY)
  run(${CMAKE_COMMAND} -E env PYTHONPATH=${site} PYTHONDONTWRITEBYTECODE=1
      ${PYTHON} -c "import visionsuite\nassert visionsuite.__version__ == '${VERSION}', visionsuite.__version__")
endif()
message(STATUS "consumer built and ran through find_package and pkg-config against ${prefix}")
