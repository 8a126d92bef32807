# Helpers shared by the libraries, tests, benchmarks and fuzz targets.

# Heavy Qt headers are compiled once per target instead of once per file.
function(mavu_use_pch target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QVariant>
    <QtCore/QPointer> <QtCore/QDateTime> <QtCore/QUrl> <QtGui/QImage> <QtWidgets/QWidget>
    <functional> <memory> <optional> <vector>)
endfunction()

# One QtTest executable per source file; each run gets a fresh HOME and XDG folders.
function(mavu_add_test src)
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE mavu_testsupport)
  if(NOT name STREQUAL "tst_pch_anchor")
    target_precompile_headers(${name} REUSE_FROM mavu_testsupport)
  endif()
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/test-env $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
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
