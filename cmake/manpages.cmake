# The manual pages: docs/tarn.6.in is written once for the three programs;
# cmake/manpage.awk renders each program's page into man/ of the build
# directory when CMake configures, with the paths of this installation.
set(TARN_MANPAGE_SOURCE ${CMAKE_SOURCE_DIR}/docs/tarn.6.in)
set(TARN_MANPAGE_SCRIPT ${CMAKE_SOURCE_DIR}/cmake/manpage.awk)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${TARN_MANPAGE_SOURCE} ${TARN_MANPAGE_SCRIPT})
find_program(TARN_AWK NAMES awk mawk gawk)
if(NOT TARN_AWK)
  message(FATAL_ERROR "awk is needed to render the manual pages")
endif()

# What each program calls itself (src/game/identity.cpp).
set(TARN_VERSION_tarn 1.1.02)
set(TARN_VERSION_tarn_knightmate 1.1.06a)
set(TARN_VERSION_tarn_lean 1.0.01)
set(TARN_ENGINE_NAME_tarn "Tarn 1.1.02")
set(TARN_ENGINE_NAME_tarn_knightmate "Tarn for Knightmate 1.1.06a")
set(TARN_ENGINE_NAME_tarn_lean "Tarn 1.0.01")

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
foreach(variant ${TARN_VARIANTS})
  set(page ${CMAKE_BINARY_DIR}/man/${variant}.6)
  execute_process(
    COMMAND ${TARN_AWK} -v program=${variant} -v version=${TARN_VERSION_${variant}}
            -v "name=${TARN_ENGINE_NAME_${variant}}"
            -v bindir=${CMAKE_INSTALL_FULL_BINDIR}
            -v bookdir=${CMAKE_INSTALL_FULL_DATADIR}/tarn
            -f ${TARN_MANPAGE_SCRIPT} ${TARN_MANPAGE_SOURCE}
    OUTPUT_FILE ${page}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Rendering the manual page of ${variant} failed: ${status}")
  endif()
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
