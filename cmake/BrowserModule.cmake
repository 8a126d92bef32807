# The built-in browser, and everything else that links Qt WebEngine, is a module of its own:
# the program loads it when the first browser opens, so a session that opens none never pays
# for the web engine. The module's objects are built once: as the shared library the program
# loads, and as a static library the tests and benchmarks link directly.
#
# The module does not carry its own copy of the program's classes: it uses those of the
# program that loads it, which exports what the module uses of it (mavu_export_to_modules,
# LateModules.cmake).
file(GLOB MAVU_BROWSER_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/browser/*.cpp ${CMAKE_SOURCE_DIR}/src/browser/*.h
  ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/web/*.h)
add_library(mavu_browser_objects OBJECT ${MAVU_BROWSER_SOURCES})
set_target_properties(mavu_browser_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(mavu_browser_objects PUBLIC mavu_platform Qt6::WebEngineCore Qt6::WebEngineWidgets)
target_include_directories(mavu_browser_objects PRIVATE $<TARGET_PROPERTY:mavu_core,INTERFACE_INCLUDE_DIRECTORIES>)
mavu_use_pch(mavu_browser_objects)
mavu_moc_new_headers(mavu_browser_objects ${MAVU_BROWSER_SOURCES})

# The module the program loads. Its references to the program's classes stay open until it is
# loaded into the program.
add_library(mavu_browser MODULE $<TARGET_OBJECTS:mavu_browser_objects>)
target_link_libraries(mavu_browser PRIVATE Qt6::WebEngineCore Qt6::WebEngineWidgets Qt6::Widgets
  Qt6::Network Qt6::Gui Qt6::Core)
# Beside the program in the build tree; installed into a folder of its own under the library
# folder, found relative to the program.
set_target_properties(mavu_browser PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} PREFIX "lib")
set(MAVU_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/mavu)
file(RELATIVE_PATH MAVU_MODULE_DIR_FROM_PROGRAM ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${MAVU_MODULE_INSTALL_DIR})

# What tests and benchmarks link: the same objects, linked in whole.
add_library(mavu_browser_static STATIC $<TARGET_OBJECTS:mavu_browser_objects>)
target_link_libraries(mavu_browser_static PUBLIC mavu_core Qt6::WebEngineCore Qt6::WebEngineWidgets)

# A program that links the module directly (tests, benchmarks).
function(mavu_link_browser_module target)
  target_link_libraries(${target} PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,mavu_browser_static>)
endfunction()
