# The main window's class is seen only by its own folder: the other windows reach it through
# VistaPrincipale or Programma, and the browser library, loaded at run time, never links it.
# Runs at configure time and, as a command, in every build.
get_filename_component(_radice "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(GLOB_RECURSE _sorgenti LIST_DIRECTORIES false "${_radice}/src/*.cpp" "${_radice}/src/*.h")
set(_fuori "")
foreach(_f IN LISTS _sorgenti)
  file(RELATIVE_PATH _r "${_radice}" "${_f}")
  if(_r MATCHES "^src/main/" OR IS_SYMLINK "${_f}")
    continue()
  endif()
  file(STRINGS "${_f}" _righe REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]main/mdiform1\\.h[\">]")
  if(_righe)
    list(APPEND _fuori "${_r}")
  endif()
endforeach()
if(_fuori)
  list(JOIN _fuori ", " _fuori)
  message(FATAL_ERROR "main/mdiform1.h included outside src/main: ${_fuori}. "
                      "Reach the main window through VistaPrincipale or Programma.")
endif()
