# Installation of the program and its manual page, and the packages CPack builds from them:
# a Debian package on Linux, a .zip with zarvel.exe, the manual as text, the README and the
# example program on Windows; both with the VS Code extension.
include(GNUInstallDirs)

set(ZARVEL_PACKAGE_MAINTAINER "ZARVEL developers <zarvel@example.org>"
    CACHE STRING "Maintainer named in the packages")

# The changelog and the manual page carry the version too (the program takes it from the
# generated version header); a drift from the project's version
# stops the configuration instead of shipping a package that names the wrong one.
function(zarvel_check_version file pattern what)
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(STRINGS "${PROJECT_SOURCE_DIR}/${file}" found REGEX "${pattern}" LIMIT_COUNT 1)
  string(REGEX MATCH "${pattern}" found "${found}")
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${what} in ${file} is '${CMAKE_MATCH_1}', the project's version is "
                        "${PROJECT_VERSION}")
  endif()
endfunction()
zarvel_check_version(doc/changelog "^zarvel \\(([0-9.]+)\\)" "The latest changelog entry")
zarvel_check_version(doc/zarvel.1 "^\\.TH ZARVEL 1 [0-9-]+ \"ZARVEL ([0-9.]+)\"" "The manual's version")

set(zarvel_manual "${PROJECT_SOURCE_DIR}/doc/zarvel.1")

# The VS Code extension rides in the packages (the .deb under share/zarvel, the .zip beside
# zarvel.exe), built from its lock file with npm by scripts/vscode-extension.sh. A configuration
# that does not build it installs without it, but cpack refuses to make a package lacking it.
option(ZARVEL_VSCODE_EXTENSION "Build the VS Code extension (.vsix, with npm) for the packages" OFF)
if(ZARVEL_VSCODE_EXTENSION)
  set(zarvel_vsix "${PROJECT_BINARY_DIR}/zarvel-${PROJECT_VERSION}.0.vsix")
  set(zarvel_vscode_sources "")
  foreach(name IN ITEMS package.json package-lock.json extension.js settings.js README.md LICENSE
                        .vscodeignore)
    list(APPEND zarvel_vscode_sources "${PROJECT_SOURCE_DIR}/editors/vscode/${name}")
  endforeach()
  add_custom_command(
    OUTPUT "${zarvel_vsix}"
    COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/vscode-extension.sh" vsix "${zarvel_vsix}"
    DEPENDS ${zarvel_vscode_sources} "${PROJECT_SOURCE_DIR}/scripts/vscode-extension.sh"
    COMMENT "Building the VS Code extension"
    VERBATIM)
  add_custom_target(zarvel_vsix ALL DEPENDS "${zarvel_vsix}")
  if(WIN32)
    install(FILES "${zarvel_vsix}" DESTINATION .)
  else()
    install(FILES "${zarvel_vsix}" DESTINATION "${CMAKE_INSTALL_DATADIR}/zarvel")
  endif()
else()
  set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/no-vsix.cmake")
endif()

if(WIN32)
  # Everything at the top of the archive, next to each other; the text files with CR LF line
  # ends, as Windows editors show them.
  set(zarvel_crlf_dir "${PROJECT_BINARY_DIR}/crlf")
  set(zarvel_crlf_files "")
  # Copies the text file `source` to crlf/`name` with CR LF line ends when it changes.
  function(zarvel_crlf source name)
    set(output "${zarvel_crlf_dir}/${name}")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" -DINPUT=${source} -DOUTPUT=${output}
              -P "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
      DEPENDS "${source}" "${PROJECT_SOURCE_DIR}/cmake/crlf.cmake"
      VERBATIM)
    set(zarvel_crlf_files ${zarvel_crlf_files} "${output}" PARENT_SCOPE)
  endfunction()
  install(TARGETS zarvel RUNTIME DESTINATION .)
  foreach(name IN ITEMS README.md LICENSE)
    zarvel_crlf("${PROJECT_SOURCE_DIR}/${name}" "${name}")
    install(FILES "${zarvel_crlf_dir}/${name}" DESTINATION .)
  endforeach()
  # The example of the README, to be formatted where it lands: zarvel examples\INVOICE.
  zarvel_crlf("${PROJECT_SOURCE_DIR}/examples/INVOICE.PRG" examples/INVOICE.PRG)
  install(FILES "${zarvel_crlf_dir}/examples/INVOICE.PRG" DESTINATION examples)
  if(ZARVEL_WINDOWS_DEPS)
    # The licences of the libraries linked in: EditorConfig (BSD-2-Clause) and PCRE2
    # (BSD-3-Clause).
    file(GLOB zarvel_licences RELATIVE "${ZARVEL_WINDOWS_DEPS}/licences"
         "${ZARVEL_WINDOWS_DEPS}/licences/*")
    foreach(name IN LISTS zarvel_licences)
      zarvel_crlf("${ZARVEL_WINDOWS_DEPS}/licences/${name}" "licences/${name}")
      install(FILES "${zarvel_crlf_dir}/licences/${name}" DESTINATION licences)
    endforeach()
  endif()
  find_program(ZARVEL_GROFF groff)
  find_program(ZARVEL_COL col)
  if(ZARVEL_GROFF AND ZARVEL_COL)
    set(zarvel_manual_text "${PROJECT_BINARY_DIR}/zarvel.txt")
    add_custom_command(
      OUTPUT "${zarvel_manual_text}"
      COMMAND sh -c "\"$0\" -man -Tascii -P-bcu -ww \"$1\" | \"$2\" -bx >\"$3\""
              "${ZARVEL_GROFF}" "${zarvel_manual}" "${ZARVEL_COL}" "${zarvel_manual_text}"
      DEPENDS "${zarvel_manual}"
      COMMENT "Formatting the manual page as text"
      VERBATIM)
    zarvel_crlf("${zarvel_manual_text}" zarvel.txt)
    install(FILES "${zarvel_crlf_dir}/zarvel.txt" DESTINATION .)
  else()
    message(WARNING "groff or col not found: the package will lack zarvel.txt")
  endif()
  add_custom_target(zarvel_crlf_texts ALL DEPENDS ${zarvel_crlf_files})
  set(CPACK_GENERATOR ZIP)
else()
  install(TARGETS zarvel RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  # A stripped install (cpack, cmake --install --strip) also drops the compiler's notes, as
  # Debian's own packages do.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zarvel\")
    endif()")
  # The hardening Debian builds its packages with: checked string functions and a read-only
  # table of relocations. Left out of the sanitizer builds, which bring their own checks.
  if(NOT ZARVEL_SANITIZE AND NOT ZARVEL_FUZZ)
    set(zarvel_optimized "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    foreach(library zarvel_system zarvel_format zarvel_app)
      target_compile_definitions(${library} PRIVATE "$<${zarvel_optimized}:_FORTIFY_SOURCE=2>")
    endforeach()
    target_compile_definitions(zarvel PRIVATE "$<${zarvel_optimized}:_FORTIFY_SOURCE=2>")
    target_link_options(zarvel PRIVATE "LINKER:-z,relro,-z,now")
  endif()
  # Manual pages and changelogs are shipped compressed, without a time stamp, so that
  # rebuilding gives the same bytes.
  set(zarvel_compressed "")
  foreach(source IN ITEMS doc/zarvel.1 doc/changelog)
    get_filename_component(name "${source}" NAME)
    set(output "${PROJECT_BINARY_DIR}/doc/${name}.gz")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/doc"
      COMMAND sh -c "gzip -9nc \"$0\" >\"$1\"" "${PROJECT_SOURCE_DIR}/${source}" "${output}"
      DEPENDS "${PROJECT_SOURCE_DIR}/${source}"
      VERBATIM)
    list(APPEND zarvel_compressed "${output}")
  endforeach()
  add_custom_target(zarvel_compressed_docs ALL DEPENDS ${zarvel_compressed})
  install(FILES "${PROJECT_BINARY_DIR}/doc/zarvel.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  install(FILES "${PROJECT_BINARY_DIR}/doc/changelog.gz" doc/copyright README.md
          DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  install(FILES examples/INVOICE.PRG DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples")
  install(FILES doc/zarvel.bash-completion DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
          RENAME zarvel)
  install(FILES doc/lintian-overrides DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
          RENAME zarvel)
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME zarvel)
set(CPACK_PACKAGE_VENDOR "The ZARVEL developers")
set(CPACK_PACKAGE_CONTACT "${ZARVEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "re-indenter and structure checker for xBase programs")
set(CPACK_PACKAGE_DESCRIPTION "\
ZARVEL tidies and checks xBase source programs (.PRG files). For every input
file it writes an output file in which each line is re-indented by three
spaces per nesting level of IF, DO WHILE, DO CASE and FOR structures; lines
of TEXT blocks are copied untouched and comment lines can be left out.

While it works it checks every closing keyword against the innermost open
structure, and at the end of each file it prints a verdict and a table of
statistics. Files are named on the command line, in list files, or in answer
to its questions.")
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
