# The user guide: where its pages are found and which ones the menus open (core), and
# the help window (UI). The pages themselves live in doc/help and are copied next to
# the program, so the build folder is a program folder with its guide.
include(GNUInstallDirs)

target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/helppages.cpp ${SOLBIT_SRC_DIR}/helppages.h)

target_sources(solbit_ui PRIVATE
    ${SOLBIT_SRC_DIR}/helpwindow.cpp ${SOLBIT_SRC_DIR}/helpwindow.h)

set(SOLBIT_HELP_SOURCE ${PROJECT_SOURCE_DIR}/doc/help)
file(GLOB_RECURSE SOLBIT_HELP_FILES CONFIGURE_DEPENDS ${SOLBIT_HELP_SOURCE}/*)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/help/.copied
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/help
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${SOLBIT_HELP_SOURCE} ${CMAKE_BINARY_DIR}/help
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/help/.copied
    DEPENDS ${SOLBIT_HELP_FILES}
    COMMENT "Copying the user guide next to the program")
add_custom_target(help_pages ALL DEPENDS ${CMAKE_BINARY_DIR}/help/.copied)

install(DIRECTORY ${SOLBIT_HELP_SOURCE}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/solbit/help)
# An installed copy reads its guide from where the pages are installed
# (installedDataFolder() + "/help").
