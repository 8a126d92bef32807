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

# A header added to a globbed target must be moc'ed on the next incremental build; Ninja only
# reruns the moc step when one of its declared inputs is newer than its output.
function(mavu_moc_new_headers target)
  set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${ARGN})
endfunction()
