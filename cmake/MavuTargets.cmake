# Helpers shared by the libraries, tests, benchmarks and fuzz targets.

# Heavy Qt headers are compiled once per target instead of once per file.
function(mavu_use_pch target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QVariant>
    <QtCore/QPointer> <QtCore/QDateTime> <QtCore/QUrl> <QtGui/QImage> <QtWidgets/QWidget>
    <functional> <memory> <optional> <vector>)
endfunction()

# The test files of one folder form one executable; each file's test class is a ctest test of
# its own, named after the file, run through scripts/test-env (fresh HOME and XDG folders).
function(mavu_add_test_area area)
  set(target tests_${area})
  add_executable(${target} ${ARGN} ${CMAKE_SOURCE_DIR}/tests/main/TestMain.cpp)
  target_link_libraries(${target} PRIVATE mavu_testsupport)
  mavu_link_browser_module(${target})
  mavu_link_late_modules(${target})
  target_precompile_headers(${target} REUSE_FROM mavu_testsupport)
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
