# Run at install time (install(SCRIPT)): installs the desktop entry with Exec and TryExec naming
# the installed program by its absolute path. GIO passes over an entry whose program it cannot
# find, and a prefix such as ~/.local/bin is on PATH only from the next login on, so "mavu"
# alone would leave collections and mavu: links without an opener until then.
#
# Set before this script: MAVU_DESKTOP_TEMPLATE (the entry in the source tree),
# MAVU_DESKTOP_STAGING (a folder of the build tree), MAVU_BINDIR and MAVU_DATADIR (the install
# folders, relative to the prefix or absolute). CMAKE_INSTALL_PREFIX is the prefix of this
# install (--prefix); DESTDIR, when set, stays out of the written paths.

function(mavu_absolute_install_dir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# A string value of a desktop entry: backslashes and control characters escaped.
function(mavu_desktop_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One argument of an Exec value: quoted when it holds a reserved character, "%" doubled.
function(mavu_exec_argument out text)
  string(REPLACE "%" "%%" text "${text}")
  if(text MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" text "${text}")
    set(text "\"${text}\"")
  endif()
  mavu_desktop_string(text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

mavu_absolute_install_dir(mavu_bindir "${MAVU_BINDIR}")
mavu_absolute_install_dir(mavu_datadir "${MAVU_DATADIR}")
set(mavu_program "${mavu_bindir}/mavu")
mavu_exec_argument(mavu_exec "${mavu_program}")
mavu_desktop_string(mavu_try_exec "${mavu_program}")

file(READ "${MAVU_DESKTOP_TEMPLATE}" mavu_entry)
string(FIND "${mavu_entry}" "\nExec=mavu " mavu_exec_at)
if(mavu_exec_at EQUAL -1)
  message(FATAL_ERROR "${MAVU_DESKTOP_TEMPLATE} has no line \"Exec=mavu …\" to name the installed program in")
endif()
# (Not a regular expression: its replacement would take the backslashes of the escaped path.)
string(REPLACE "\nExec=mavu " "\nTryExec=${mavu_try_exec}\nExec=${mavu_exec} " mavu_entry "${mavu_entry}")

# Staged per prefix, so installs into several prefixes at once do not share the file.
string(MD5 mavu_prefix_key "${mavu_bindir}")
set(mavu_staged "${MAVU_DESKTOP_STAGING}/${mavu_prefix_key}/io.brelmot.mavu.desktop")
file(WRITE "${mavu_staged}" "${mavu_entry}")
file(INSTALL DESTINATION "${mavu_datadir}/applications" TYPE FILE FILES "${mavu_staged}")
