# Run by the installation (cmake --install): writes the editor's desktop entry
# from tarvolin.desktop.in and, installing without a staging folder
# (DESTDIR), brings the desktop's caches up to date.
#
# The entry's Exec key is a command line. The generic opener of xdg-utils
# (xdg-open on a system without a desktop environment) takes its first word
# as it stands, quotes included, and so cannot run a quoted path: a path
# that would need quotes (a space, or a character the desktop entry format
# reserves) is written as the bare command name when that name, looked up on
# PATH, finds the installed editor; otherwise the installation stops and
# says why.
#
# In: TARVOLIN_EXECUTABLE, the editor's installed path (without DESTDIR);
#     TARVOLIN_DATA, the installed data folder (with DESTDIR);
#     TARVOLIN_ENTRY_TEMPLATE, the path of tarvolin.desktop.in.

# Characters a command word may hold without quotes: nothing the format
# reserves or a shell would read.
string(REGEX MATCH "[^A-Za-z0-9_./+,:@=-]" needs_quotes "${TARVOLIN_EXECUTABLE}")
if(needs_quotes STREQUAL "")
  set(TARVOLIN_EXEC "${TARVOLIN_EXECUTABLE}")
else()
  get_filename_component(bin_dir "${TARVOLIN_EXECUTABLE}" DIRECTORY)
  get_filename_component(command_name "${TARVOLIN_EXECUTABLE}" NAME)
  # The first folder of PATH holding a program of that name decides which
  # one the name starts.
  set(TARVOLIN_EXEC "")
  string(REPLACE ":" ";" path_dirs "$ENV{PATH}")
  foreach(dir IN LISTS path_dirs)
    if(dir STREQUAL "")
      continue()
    endif()
    get_filename_component(dir "${dir}" ABSOLUTE)
    if(dir STREQUAL bin_dir)
      set(TARVOLIN_EXEC "${command_name}")
      break()
    endif()
    if(EXISTS "${dir}/${command_name}" AND NOT IS_DIRECTORY "${dir}/${command_name}")
      break()
    endif()
  endforeach()
  if(TARVOLIN_EXEC STREQUAL "")
    message(FATAL_ERROR
      "The desktop entry cannot start ${TARVOLIN_EXECUTABLE}: its path holds '${needs_quotes}', "
      "which would need quotes, and the desktop's generic opener (xdg-open) does not run a quoted "
      "path. Install to a prefix whose path has only letters, digits and _./+,:@=-, or put "
      "${bin_dir} first on PATH for the installation, so that the entry can name the command "
      "'${command_name}'.")
  endif()
endif()

message(STATUS "Installing: ${TARVOLIN_DATA}/applications/tarvolin.desktop")
configure_file("${TARVOLIN_ENTRY_TEMPLATE}" "${TARVOLIN_DATA}/applications/tarvolin.desktop" @ONLY)
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(update_mime update-mime-database)
  find_program(update_desktop update-desktop-database)
  if(update_mime)
    execute_process(COMMAND ${update_mime} "${TARVOLIN_DATA}/mime")
  endif()
  if(update_desktop)
    execute_process(COMMAND ${update_desktop} -q "${TARVOLIN_DATA}/applications")
  endif()
endif()
