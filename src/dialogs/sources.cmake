# The object dialogs and pickers. Core: what they offer and check (barcode data and
# serial numbers, shape variants and corner ratio, the palette, date and time formats,
# zoom options, the picture dialog's rules, scanning through SANE); no widget. UI:
# the windows.
pkg_check_modules(SANE REQUIRED IMPORTED_TARGET sane-backends)
target_link_libraries(solbit_core PRIVATE PkgConfig::SANE)
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/barcodeinput.cpp ${SOLBIT_SRC_DIR}/barcodeinput.h
    ${SOLBIT_SRC_DIR}/colorpalette.cpp ${SOLBIT_SRC_DIR}/colorpalette.h
    ${SOLBIT_SRC_DIR}/datetimeformats.cpp ${SOLBIT_SRC_DIR}/datetimeformats.h
    ${SOLBIT_SRC_DIR}/imagetool.cpp ${SOLBIT_SRC_DIR}/imagetool.h
    ${SOLBIT_SRC_DIR}/scanner.cpp ${SOLBIT_SRC_DIR}/scanner.h
    ${SOLBIT_SRC_DIR}/shapestyles.cpp ${SOLBIT_SRC_DIR}/shapestyles.h
    ${SOLBIT_SRC_DIR}/zoomratio.cpp ${SOLBIT_SRC_DIR}/zoomratio.h)
target_sources(solbit_ui PRIVATE
    ${SOLBIT_SRC_DIR}/barcodeoptions.cpp ${SOLBIT_SRC_DIR}/barcodeoptions.h
    ${SOLBIT_SRC_DIR}/frmbarcodetool.cpp ${SOLBIT_SRC_DIR}/frmbarcodetool.h
    ${SOLBIT_SRC_DIR}/frmfieldinput.cpp ${SOLBIT_SRC_DIR}/frmfieldinput.h
    ${SOLBIT_SRC_DIR}/frmimagetool.cpp ${SOLBIT_SRC_DIR}/frmimagetool.h
    ${SOLBIT_SRC_DIR}/frmscanprogress.cpp ${SOLBIT_SRC_DIR}/frmscanprogress.h
    ${SOLBIT_SRC_DIR}/frmscansource.cpp ${SOLBIT_SRC_DIR}/frmscansource.h
    ${SOLBIT_SRC_DIR}/scannerwindows.cpp ${SOLBIT_SRC_DIR}/scannerwindows.h
    ${SOLBIT_SRC_DIR}/frmserialnum.cpp ${SOLBIT_SRC_DIR}/frmserialnum.h
    ${SOLBIT_SRC_DIR}/frmproptext.cpp ${SOLBIT_SRC_DIR}/frmproptext.h
    ${SOLBIT_SRC_DIR}/updowncontrol.cpp ${SOLBIT_SRC_DIR}/updowncontrol.h
    ${SOLBIT_SRC_DIR}/colorbox.cpp ${SOLBIT_SRC_DIR}/colorbox.h
    ${SOLBIT_SRC_DIR}/frmcolorpicker.cpp ${SOLBIT_SRC_DIR}/frmcolorpicker.h
    ${SOLBIT_SRC_DIR}/frmdatetime.cpp ${SOLBIT_SRC_DIR}/frmdatetime.h
    ${SOLBIT_SRC_DIR}/frmpropline.cpp ${SOLBIT_SRC_DIR}/frmpropline.h
    ${SOLBIT_SRC_DIR}/frmreduceratio.cpp ${SOLBIT_SRC_DIR}/frmreduceratio.h
    ${SOLBIT_SRC_DIR}/pickerdialogs.cpp ${SOLBIT_SRC_DIR}/pickerdialogs.h)
