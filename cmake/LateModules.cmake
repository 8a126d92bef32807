# Parts of the program that link a heavy library of their own are modules the program loads
# when it first needs them (platform::moduleEntry), so that a start which needs none of them
# loads none of those libraries: the network reads (Qt Network and its Kerberos and proxy
# libraries), speech (Qt TextToSpeech) and the browser (the web engine, BrowserModule.cmake).
# A module's objects are built once: as the shared library the program loads, and as a static
# library that tests and benchmarks link in whole, which then find the module's entry point
# without loading anything. Modules are installed into a folder of their own under the library
# folder, found relative to the program.
#
# Small C libraries needed only by some actions (GIO for launching, cmark for Markdown pages,
# libdeflate for decoding icons, on the decoding threads) are opened by their soname on first
# use instead of being linked.
#
# A module uses the program's own classes from the program that loads it. The program exports
# only what its modules take from it (mavu_export_to_modules): the symbols they leave undefined,
# and the inline and template definitions they share with it, so that an inline variable or a
# function's static variable stays one object. Everything else stays inside the program.

set(MAVU_LATE_MODULES "")
set(MAVU_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/mavu)
file(RELATIVE_PATH MAVU_MODULE_DIR_FROM_PROGRAM ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${MAVU_MODULE_INSTALL_DIR})

# mavu_late_module(name [USES_CORE] SOURCES ... LIBRARIES ...): a module of the platform layer,
# or with USES_CORE one built on the program's core (its classes, whose references stay open
# until the program loads the module, and its precompiled header).
function(mavu_late_module name)
  cmake_parse_arguments(M "USES_CORE" "" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${name}_objects OBJECT ${M_SOURCES})
  set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${name}_objects PUBLIC mavu_platform ${M_LIBRARIES})
  if(M_USES_CORE)
    target_include_directories(${name}_objects PRIVATE $<TARGET_PROPERTY:mavu_core,INTERFACE_INCLUDE_DIRECTORIES>)
    mavu_use_pch(${name}_objects)
  endif()
  mavu_moc_new_headers(${name}_objects ${M_SOURCES})
  add_library(${name} MODULE $<TARGET_OBJECTS:${name}_objects>)
  target_link_libraries(${name} PRIVATE ${M_LIBRARIES})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} PREFIX "lib")
  # Linked in whole by tests and benchmarks. A platform module gives them its libraries to link
  # with but not their compile settings (the tests share one precompiled header); one on the
  # core gives them its headers' settings too, for the tests of what it shows.
  add_library(${name}_static STATIC $<TARGET_OBJECTS:${name}_objects>)
  if(M_USES_CORE)
    target_link_libraries(${name}_static PUBLIC mavu_core ${M_LIBRARIES})
  else()
    target_link_libraries(${name}_static PUBLIC mavu_platform INTERFACE "$<LINK_ONLY:${M_LIBRARIES}>")
  endif()
  install(TARGETS ${name} LIBRARY DESTINATION ${MAVU_MODULE_INSTALL_DIR})
  set(MAVU_LATE_MODULES ${MAVU_LATE_MODULES} ${name} PARENT_SCOPE)
endfunction()

# The soname of a shared library file, for opening it at run time as the linker would have.
function(mavu_soname var library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump ERROR_QUIET)
  if(dump MATCHES "SONAME +([^\n ]+)")
    set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    get_filename_component(file ${library} NAME)
    set(${var} ${file} PARENT_SCOPE)
  endif()
endfunction()

# The first of `libraries` (full paths) whose file name begins with `stem`.
function(mavu_find_linked var stem)
  foreach(library ${ARGN})
    get_filename_component(file ${library} NAME)
    if(file MATCHES "^${stem}")
      set(${var} ${library} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no ${stem} among ${ARGN}")
endfunction()

mavu_find_linked(gio_library "libgio-2.0" ${GIO_LINK_LIBRARIES})
mavu_find_linked(cmark_library "libcmark" ${CMARK_LINK_LIBRARIES})
mavu_find_linked(libdeflate_library "libdeflate" ${LIBDEFLATE_LINK_LIBRARIES})
mavu_soname(MAVU_GIO_SONAME ${gio_library})
mavu_soname(MAVU_CMARK_SONAME ${cmark_library})
mavu_soname(MAVU_LIBDEFLATE_SONAME ${libdeflate_library})
configure_file(${CMAKE_SOURCE_DIR}/cmake/LateLoading.h.in ${CMAKE_BINARY_DIR}/generated/LateLoading.h @ONLY)

# The program loads the modules: it depends on them and exports what they use of it.
function(mavu_export_to_modules target)
  set(modules ${MAVU_LATE_MODULES})
  set(files "")
  foreach(module ${modules})
    list(APPEND files $<TARGET_FILE:${module}>)
  endforeach()
  set(list ${CMAKE_BINARY_DIR}/module-imports.list)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/module-imports.stamp
    BYPRODUCTS ${list}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOUTPUT=${list} "-DMODULES=${files}"
            -P ${CMAKE_SOURCE_DIR}/cmake/ModuleImports.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/module-imports.stamp
    DEPENDS ${modules} ${CMAKE_SOURCE_DIR}/cmake/ModuleImports.cmake
    COMMENT "Listing what the modules use of the program"
    VERBATIM)
  add_custom_target(${target}_module_imports DEPENDS ${CMAKE_BINARY_DIR}/module-imports.stamp)
  add_dependencies(${target} ${target}_module_imports)
  # Every object of the core, so that whatever a module calls is there.
  target_link_options(${target} PRIVATE
    "LINKER:--whole-archive" $<TARGET_FILE:mavu_core> $<TARGET_FILE:mavu_platform> "LINKER:--no-whole-archive"
    "LINKER:--dynamic-list=${list}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${list})
endfunction()

# A program that links the modules in (tests, benchmarks).
function(mavu_link_late_modules target)
  foreach(module ${MAVU_LATE_MODULES})
    target_link_libraries(${target} PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,${module}_static>)
  endforeach()
endfunction()
