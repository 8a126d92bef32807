# The built-in browser, and everything else that links Qt WebEngine, is a module of its own
# (LateModules.cmake): the program loads it when the first browser opens, so a session that
# opens none never pays for the web engine. It is built on the program's core, whose classes
# it uses from the program that loads it (mavu_export_to_modules).
file(GLOB MAVU_BROWSER_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/browser/*.cpp ${CMAKE_SOURCE_DIR}/src/browser/*.h
  ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/web/*.h)
mavu_late_module(mavu_browser USES_CORE SOURCES ${MAVU_BROWSER_SOURCES}
  LIBRARIES Qt6::WebEngineCore Qt6::WebEngineWidgets Qt6::Widgets Qt6::Network Qt6::Gui Qt6::Core)
