# Printing. Core: the print job, its options and page formulas, the PDF and picture
# targets, the calibration page. solbit_printer: real printers through Qt PrintSupport
# (a library of its own so the command-line tool prints without linking the windows,
# and the core stays free of QtWidgets, which PrintSupport pulls in). UI: the print
# dialog and the preview.
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/printtexts.h ${SOLBIT_SRC_DIR}/printtexts.cpp
    ${SOLBIT_SRC_DIR}/printoptions.h ${SOLBIT_SRC_DIR}/printoptions.cpp
    ${SOLBIT_SRC_DIR}/printtarget.h ${SOLBIT_SRC_DIR}/printtarget.cpp
    ${SOLBIT_SRC_DIR}/pdfunicodefilter.h ${SOLBIT_SRC_DIR}/pdfunicodefilter.cpp
    ${SOLBIT_SRC_DIR}/pdfpagewriter.h ${SOLBIT_SRC_DIR}/pdfpagewriter.cpp
    ${SOLBIT_SRC_DIR}/printjob.h ${SOLBIT_SRC_DIR}/printjob.cpp
    ${SOLBIT_SRC_DIR}/margintest.h ${SOLBIT_SRC_DIR}/margintest.cpp)

add_library(solbit_printer STATIC
    ${SOLBIT_SRC_DIR}/printerdevice.h ${SOLBIT_SRC_DIR}/printerdevice.cpp)
target_link_libraries(solbit_printer PUBLIC solbit_core Qt6::PrintSupport)
target_link_libraries(solbit_ui PUBLIC solbit_printer)

target_sources(solbit_ui PRIVATE
    ${SOLBIT_SRC_DIR}/printpictures.h ${SOLBIT_SRC_DIR}/printpictures.cpp
    ${SOLBIT_SRC_DIR}/printcommands.h ${SOLBIT_SRC_DIR}/printcommands.cpp
    ${SOLBIT_SRC_DIR}/frmprint.h ${SOLBIT_SRC_DIR}/frmprint.cpp
    ${SOLBIT_SRC_DIR}/frmpreview.h ${SOLBIT_SRC_DIR}/frmpreview.cpp)
