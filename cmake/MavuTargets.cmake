# Helpers shared by the libraries, tests, benchmarks and fuzz targets.

# Every test and benchmark program links the whole program in; lld (or gold) does that several
# times faster than the default linker.
include(CheckLinkerFlag)
foreach(linker lld gold)
  check_linker_flag(CXX -fuse-ld=${linker} MAVU_LINKER_${linker})
  if(MAVU_LINKER_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()

# moc runs for every file with a Q_OBJECT class. Given the compiler's own include folders, as the
# build passes them, it reads the whole C++ library each time (about 8 s a file instead of 1 s) for
# nothing it needs: targets run it through LeanMoc.cpp.in, which leaves those folders out.
get_target_property(MAVU_QT_MOC Qt6::moc IMPORTED_LOCATION)
set(MAVU_LEAN_MOC ${CMAKE_BINARY_DIR}/tools/lean-moc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/LeanMoc.cpp.in ${CMAKE_BINARY_DIR}/tools/LeanMoc.cpp @ONLY)
try_compile(MAVU_LEAN_MOC_BUILT SOURCES ${CMAKE_BINARY_DIR}/tools/LeanMoc.cpp
  COPY_FILE ${MAVU_LEAN_MOC} OUTPUT_VARIABLE MAVU_LEAN_MOC_LOG)

# Every target under `dir` that runs moc runs it through the lean launcher.
function(mavu_use_lean_moc dir)
  if(NOT MAVU_LEAN_MOC_BUILT)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${MAVU_LEAN_MOC})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder ${folders})
    mavu_use_lean_moc(${folder})
  endforeach()
endfunction()

# Heavy Qt headers are compiled once per target instead of once per file.
function(mavu_use_pch target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QVariant>
    <QtCore/QPointer> <QtCore/QDateTime> <QtCore/QUrl> <QtGui/QImage> <QtWidgets/QWidget>
    <functional> <memory> <optional> <vector>)
endfunction()

# With MAVU_UNITY_BUILD, one compiler run takes a batch of `batch` files of the target (a unity
# build): the Qt and program headers they share are parsed once per batch instead of once per file.
# File-local names (in anonymous namespaces, static functions) must then differ between the files
# of one target.
function(mavu_unity_build target batch)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${MAVU_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${batch})
  # A test class whose members use a file-local type is fine in a file of its own; in a batch GCC
  # warns about it because the file is no longer the main file.
  if(MAVU_UNITY_BUILD)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# The test files of one folder form one executable; each file's test class is a ctest test of
# its own, named after the file, run through scripts/test-env (fresh HOME and XDG folders).
function(mavu_add_test_area area)
  set(target tests_${area})
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE mavu_testmain mavu_testsupport)
  mavu_link_late_modules(${target})
  target_precompile_headers(${target} REUSE_FROM mavu_testsupport)
  mavu_unity_build(${target} 8)
  mavu_moc_new_headers(${target} ${ARGN})
  foreach(src ${ARGN})
    get_filename_component(name ${src} NAME_WE)
    file(STRINGS ${src} main_lines REGEX "^MAVU_[A-Z_]*TEST_MAIN\\(")
    if(NOT main_lines MATCHES "MAIN\\(([A-Za-z_0-9:]+)\\)")
      message(FATAL_ERROR "${src}: no MAVU_TEST_MAIN(TestClass) line")
    endif()
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/test-env $<TARGET_FILE:${target}> ${CMAKE_MATCH_1})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()

# A header added to a globbed target must be moc'ed on the next incremental build, but Ninja
# reruns the moc step only for headers it has seen before. When the source list of a target
# changes, drop the moc step's stamp so that it runs again.
function(mavu_moc_new_headers target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(JOIN "\n" content ${ARGN})
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()
